WORK="dictionary look-up, 100k words, user dictionary (CPU)"
REF="SQLite primary-key look-up of the same keys"
UNIT="x CPU time"
GOAL="<= 3"
TARGETS="tq_dictionary_files_bench"
round() { pair tq_dictionary_files_bench BM_LookUpUserDictionary BM_LookUpSqlitePrimaryKey/0 cpu_ms; }
