WORK=".JDR read, same file, in process: tq's reader into an open document"
REF="reading the same bytes in process as cat reads them (128 KiB blocks)"
UNIT="x time"
GOAL="-"
TARGETS="tq_document_files_bench"
round() { pair tq_document_files_bench BM_ReadBilingualFile BM_CatBilingualFileBytes real_ms; }
