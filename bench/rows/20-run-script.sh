WORK="bash scripts/run.sh, warm (built, installed), no display"
REF="tq's own run of the sample under Xvfb (scripts/run-sample.sh), in turns"
UNIT="x time"
GOAL="<= 1.3"
TARGETS="tq tqdemo tqpairs"
# run.sh works on the tree's own build folder, whatever --build says; its first run
# here builds and installs what is missing, so that the rounds find it warm.
setup() { env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$ROW_TMP" bash "$ROOT/scripts/run.sh"; }
# One figure per round: run.sh's wall time over the sample run's, ours first. A side
# that fails gives no figure.
round() {
  local work ours ref
  ours=$(wall_ms env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$ROW_TMP" bash -c \
    'bash "$1/scripts/run.sh" | grep -q "^Saved: " && touch "$2/run-ok"' run "$ROOT" "$ROW_TMP")
  [ -f "$ROW_TMP/run-ok" ] || return 1
  rm -f "$ROW_TMP/run-ok"
  work=$(mktemp -d "$ROW_TMP/sample.XXXXXX")
  cp "$ROOT/build/samples/sample-en.txt" "$work/"
  ref=$(wall_ms bash "$ROOT/scripts/run-sample.sh" "$ROOT/build" "$work")
  [ -s "$work/sample-en.EDR" ] || return 1
  rm -rf "$ROW_TMP"/tq-run.* "$work"
  ratio "$ours" "$ref"
}
