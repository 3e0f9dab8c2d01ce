WORK=".JDR read, 9,999 sentences (5 MB): tq's reader into a document, opened and closed, whole process"
REF="cat of the file, whole process"
UNIT="x time"
GOAL="<= 1.5"
TARGETS="tq_document_files_bench tq_document_read_jdr"
setup() { keep_jdr; }
# Each side's median of 5 runs, the two taking turns: one run of a process this short
# says more about the machine's load at that moment than about the program.
round() {
  local ours=() ref=() i
  for i in 1 2 3 4 5; do
    ours+=("$(wall_ms "$BUILD/bench/tq_document_read_jdr" "$ROW_TMP/bench.JDR")")
    ref+=("$(wall_ms cat "$ROW_TMP/bench.JDR")")
  done
  ratio "$(printf '%s\n' "${ours[@]}" | sort -g | sed -n 3p)" "$(printf '%s\n' "${ref[@]}" | sort -g | sed -n 3p)"
}
