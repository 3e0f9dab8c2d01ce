WORK=".JDR save, same document"
REF="the same bytes written and synced as dd conv=fsync does, same process"
UNIT="x time"
GOAL="<= 1.2"
TARGETS="tq_document_files_bench"
round() {
  local ours ref
  ours=$(gbv tq_document_files_bench BM_SaveBilingualFile real_ms)
  ref=$(gbv tq_document_files_bench BM_DdSyncBilingualFileBytes real_ms)
  ratio "$ours" "$ref"
}
