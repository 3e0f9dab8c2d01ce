#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(bash scripts/build.sh | tail -n 1)
main="$dir/bin/tq"
if [ -x "$main" ]; then
  exec "$main" "$@"
fi
# Until the translator window exists, the end-to-end program is the engine
# demonstration: it starts both engine servers on a private session bus.
demo="$dir/bin/tqdemo"
if [ -x "$demo" ]; then
  export NO_AT_BRIDGE=1
  exec dbus-run-session -- "$demo" "$@"
fi
echo "Built everything in $dir; no end-to-end program exists yet."
