# The 5.5 MB HTML page of textscan/bench/sgml_vs_onsgmls.sh and the W3C HTML 4.01 DTD.
SGML_W3C=/usr/share/xml/w3c-sgml-lib/schema/dtd
SGML_DTD=$SGML_W3C/REC-html401-19991224/strict.dtd
SGML_CATALOG=$SGML_W3C/sgml.soc
setup() {
  "$BUILD/bench/textscan_sgml_read_page" page 5632 "$ROW_TMP/page.html"
  "$BUILD/bench/textscan_sgml_read_page" page 1 "$ROW_TMP/tiny.html"
}
# sgml_pair [read|check]: "ours_cpu_s ours_peak_kb onsgmls_cpu_s onsgmls_peak_kb" of one
# turn each; ours reads the page with its tree (read, as the client library does) or
# checks it keeping no tree (check, as `onsgmls -s` does).
sgml_pair() {
  local a_cpu a_kb b_cpu b_kb
  read -r _ a_cpu a_kb < <(proc "$BUILD/bench/textscan_sgml_read_page" "${1:-read}" "$ROW_TMP/page.html" "$SGML_DTD")
  read -r _ b_cpu b_kb < <(proc onsgmls -s -c "$SGML_CATALOG" "$ROW_TMP/page.html")
  echo "$a_cpu $a_kb $b_cpu $b_kb"
}
# sgml_tree_share: what the run with the tree holds beyond the process's fixed memory (its
# peak on a one-kilobyte page), over the page's size.
sgml_tree_share() {
  local page_kb tiny_kb read_kb
  page_kb=$(( $(stat -c %s "$ROW_TMP/page.html") / 1024 ))
  read -r _ _ tiny_kb < <(proc "$BUILD/bench/textscan_sgml_read_page" read "$ROW_TMP/tiny.html" "$SGML_DTD")
  read -r _ _ read_kb < <(proc "$BUILD/bench/textscan_sgml_read_page" read "$ROW_TMP/page.html" "$SGML_DTD")
  awk -v r="$read_kb" -v t="$tiny_kb" -v p="$page_kb" 'BEGIN { if (p > 0 && r > 0) printf "%.4f\n", (r - t) / p }'
}
