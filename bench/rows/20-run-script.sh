WORK="bash scripts/run.sh, warm"
REF="tq's own run of the sample under Xvfb"
GOAL="<= 1.3"
NONE="no benchmark of scripts/run.sh yet"
