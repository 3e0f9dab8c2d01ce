source "$ROOT/bench/sgml.sh"
WORK="SGML, peak memory, same page, a pass that keeps no tree"
REF="onsgmls -s, peak memory"
UNIT="x memory"
GOAL="<= 1.0"
TARGETS="textscan_sgml_read_page"
round() { sgml_pair check | awk '$4 > 0 { printf "%.4f\n", $2 / $4 }'; }
