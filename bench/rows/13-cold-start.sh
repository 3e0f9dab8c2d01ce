WORK="cold start to the main window"
REF="a minimal wxGTK frame"
GOAL="<= 1.2"
NONE="launch_bench times tq's launch alone; the minimal frame is not in it yet"
