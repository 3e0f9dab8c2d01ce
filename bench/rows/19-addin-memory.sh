WORK="add-in host, peak memory for a message near 64 MiB"
REF="the message's size"
UNIT="x the message"
GOAL="<= 2"
TARGETS="ieoltrex_bench ieoltrex-host"
# A 60 MB combo text to a fresh host, sent whole and in parts as the extension sends it;
# the worse of the two. Headless, as the browser starts the host without a display.
round() {
  DISPLAY= WAYLAND_DISPLAY= gb ieoltrex_bench '^BM_HostPeakMemoryComboText/' peak_per_size |
    awk '$2 > m { m = $2 } END { if (m > 0) printf "%.4f\n", m }'
}
