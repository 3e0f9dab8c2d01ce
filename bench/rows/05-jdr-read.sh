WORK=".JDR read, 9,999 sentences (5 MB), whole process (tqpairs)"
REF="cat of the file, whole process"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_document_files_bench tqpairs"
setup() { keep_jdr; }
round() {
  local ours ref
  ours=$(wall_ms "$BUILD/bin/tqpairs" "$ROW_TMP/bench.JDR")
  ref=$(wall_ms cat "$ROW_TMP/bench.JDR")
  ratio "$ours" "$ref"
}
