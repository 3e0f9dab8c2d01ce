source "$ROOT/bench/script_translate.sh"
WORK="a script's translate(i, i) in tq /EJ /S=, per call (whole processes: 301 calls minus 1)"
REF="plain PLK_Translate (no correspondences), same sentence, same servers, whole processes in turns"
UNIT="x time"
GOAL="-"
TARGETS=$SCRIPT_TARGETS
round() { script_round plain; }
