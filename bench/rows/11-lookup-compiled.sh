WORK="dictionary look-up, 100k words, compiled dictionary (CPU)"
REF="SQLite primary-key look-up of the same keys"
UNIT="x CPU time"
GOAL="<= 3"
TARGETS="tq_dictionary_files_bench"
round() { pair tq_dictionary_files_bench BM_LookUpCompiledDictionary BM_LookUpSqlitePrimaryKey/1 cpu_ms; }
