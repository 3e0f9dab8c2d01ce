WORK=".JDR save, same document; ours in process"
REF="dd conv=fsync of the same bytes, whole process"
UNIT="x time"
GOAL="<= 1.2"
TARGETS="tq_document_files_bench"
setup() { keep_jdr; }
round() {
  local ours ref
  ours=$(gbv tq_document_files_bench BM_SaveBilingualFile real_ms)
  ref=$(wall_ms dd if="$ROW_TMP/bench.JDR" of="$ROW_TMP/copy.JDR" bs=512K conv=fsync)
  ratio "$ours" "$ref"
}
