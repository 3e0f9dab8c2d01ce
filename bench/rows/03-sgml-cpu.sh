source "$ROOT/bench/sgml.sh"
WORK="SGML, 5.57 MB page, CPU time (whole process, with the tree and ranges)"
REF="onsgmls -s"
UNIT="x time"
GOAL="<= 0.5"
TARGETS="textscan_sgml_read_page"
round() { sgml_pair | awk '$3 > 0 { printf "%.4f\n", $1 / $3 }'; }
