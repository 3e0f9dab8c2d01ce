WORK="word registration through the registration commands, worst of EN / JA (straight to the server, as tq calls)"
REF="the bare RegisterEntry over the same direct connection"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_dictionary_ui_registration_bench engine_servers"
# registration_round <transport>: 0 the bare call straight to the server, 1 through the
# bus daemon.
round() { registration_round 0; }
