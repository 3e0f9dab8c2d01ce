WORK="word registration through the registration commands"
REF="the bare RegisterEntry over the bus"
GOAL="<= 1.5"
NONE="registration_bench times the commands alone; the bare RegisterEntry is not in it yet"
