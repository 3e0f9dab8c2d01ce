#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the translator tq on a copy of
# the bundled English sample. Without a display, tq runs under Xvfb: it translates the
# sample to the end through its own task-bar request, saves it as .EDR beside the copy
# in a temporary folder, and the sentence pairs are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(cd "$(bash scripts/build.sh | tail -n 1)" && pwd)
export NO_AT_BRIDGE=1
work=$(mktemp -d "${TMPDIR:-/tmp}/tq-run.XXXXXX")
cp "$dir/samples/sample-en.txt" "$work/"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Both engine servers are registered; tq starts them.
  bus=()
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || bus=(dbus-run-session --)
  exec "${bus[@]}" bash -c '"$1/bin/tqdemo" --register && exec "$1/bin/tq" "$2"' \
    run "$dir" "$work/sample-en.txt"
fi

echo "No display: starting tq under Xvfb to translate $work/sample-en.txt."
if ! bash scripts/run-sample.sh "$dir" "$work"; then
  echo "tq wrote no translation file." >&2
  exit 1
fi
"$dir/bin/tqpairs" "$work/sample-en.EDR"
echo "Saved: $work/sample-en.EDR (the sample's copy beside it)"
