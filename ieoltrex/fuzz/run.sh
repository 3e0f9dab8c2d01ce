#!/usr/bin/env bash
# Builds the add-in's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it: the host's port reader over arbitrary input,
# and the GIF walker. Usage: ieoltrex/fuzz/run.sh [seconds] [extra libFuzzer arguments...]
# Output goes to build-fuzz/ at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
shift || true
out=build-fuzz
corpus=$out/corpus-ieoltrex-port
mkdir -p "$corpus"
binary=$out/ieoltrex_port_fuzzer
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -I. -w \
  ieoltrex/fuzz/port_reader_fuzzer.cpp ieoltrex/host/host_port.cpp ieoltrex/native_message.cpp \
  ieoltrex/gif_walker.cpp -lpthread -o "$binary"
# Seeds: a message, a message in two parts, the progress picture.
python3 - "$corpus" <<'PY'
import json, struct, sys
def frame(obj):
    b = json.dumps(obj).encode()
    return struct.pack("<I", len(b)) + b
d = sys.argv[1]
open(d + "/seed_message", "wb").write(frame({"type": "bar"}))
text = json.dumps({"type": "command", "id": 10001})
open(d + "/seed_parts", "wb").write(frame({"type": "part", "data": text[:10], "more": True}) +
                                    frame({"type": "part", "data": text[10:], "more": False}))
PY
cp ieoltrex/data/progress.gif "$corpus/seed_gif"
"$binary" "$corpus" -artifact_prefix="$out/ieoltrex-port-" -max_total_time="$seconds" -max_len=65536 -timeout=20 "$@"
