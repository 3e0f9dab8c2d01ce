WORK="a script's translate(i, i), per call"
REF="PLK_Translate of the same sentence"
GOAL="<= 1.5"
NONE="no benchmark of a script's translate yet"
