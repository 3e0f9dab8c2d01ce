WORK="engine server start to its first translation (the system's EDICT, 19 MB)"
REF="a whole process reading and decoding the same EDICT file (iconv from EUC-JP), in turns"
UNIT="x time"
GOAL="<= 1.0"
TARGETS="engines_server_start_bench"
# The benchmark's rounds take turns with the reference; its "ratio" counter is their median.
round() { gbv engines_server_start_bench ServerStartToFirstTranslation ratio; }
