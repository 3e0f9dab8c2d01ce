WORK="engine server start to its first translation (the system's EDICT)"
REF="a whole process reading a 1 MB file, in turns (figure: ours in ms)"
UNIT="ms"
GOAL="<= 100"
TARGETS="engines_server_start_bench"
round() { gbv engines_server_start_bench ServerStartToFirstTranslation real_ms; }
