# The 5.5 MB HTML page of textscan/bench/sgml_vs_onsgmls.sh and the W3C HTML 4.01 DTD.
SGML_W3C=/usr/share/xml/w3c-sgml-lib/schema/dtd
SGML_DTD=$SGML_W3C/REC-html401-19991224/strict.dtd
SGML_CATALOG=$SGML_W3C/sgml.soc
setup() { "$BUILD/bench/textscan_sgml_read_page" page 5632 "$ROW_TMP/page.html"; }
# sgml_pair: "ours_cpu_s ours_peak_kb onsgmls_cpu_s onsgmls_peak_kb" of one turn each.
sgml_pair() {
  local a_cpu a_kb b_cpu b_kb
  read -r _ a_cpu a_kb < <(proc "$BUILD/bench/textscan_sgml_read_page" read "$ROW_TMP/page.html" "$SGML_DTD")
  read -r _ b_cpu b_kb < <(proc onsgmls -s -c "$SGML_CATALOG" "$ROW_TMP/page.html")
  echo "$a_cpu $a_kb $b_cpu $b_kb"
}
