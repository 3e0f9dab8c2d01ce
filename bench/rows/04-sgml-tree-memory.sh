source "$ROOT/bench/sgml.sh"
WORK="SGML, memory of a run with its tree, same page (peak beyond a 1 KB page's)"
REF="the page's size"
UNIT="x the page"
GOAL="<= 1.2"
TARGETS="textscan_sgml_read_page"
round() { sgml_tree_share; }
