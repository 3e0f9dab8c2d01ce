WORK="word registration through the registration commands, worst of EN / JA (straight to the server, as tq calls)"
REF="the bare RegisterEntry through the bus daemon"
UNIT="x time"
GOAL="-"
TARGETS="tq_dictionary_ui_registration_bench engine_servers"
round() { registration_round 1; }
