WORK="512 KB sentence without a full stop, main window"
REF="the engine alone on the same pieces"
GOAL="<= 1.2"
NONE="LongSentence/512 times the window alone; the engine alone on its pieces is not in it yet"
