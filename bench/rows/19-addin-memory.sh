WORK="add-in host, peak memory for a message near 64 MiB"
REF="the message's size"
GOAL="<= 2"
NONE="host_bench times pages; the host's peak memory is not in it yet"
