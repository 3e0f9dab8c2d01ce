WORK=".JDR read, 9,999 sentences (5 MB)"
REF="the file's bytes read as cat reads them, same process"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_document_files_bench"
round() {
  local ours ref
  ours=$(gbv tq_document_files_bench BM_ReadBilingualFile real_ms)
  ref=$(gbv tq_document_files_bench BM_CatBilingualFileBytes real_ms)
  ratio "$ours" "$ref"
}
