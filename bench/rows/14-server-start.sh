WORK="engine server start to its first translation"
REF="reading a 1 MB file"
GOAL="<= 100 ms"
NONE="no benchmark of the server's start yet"
