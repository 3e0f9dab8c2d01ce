#!/usr/bin/env bash
# Installs the browser add-in IEOltrex for the current user from a build tree: the
# native-messaging host's manifests for Chromium and Firefox, and the add-in's keys in the
# registry hive. The extension itself is loaded in the browser from the folder printed
# at the end (Chromium: chrome://extensions, developer mode, "Load unpacked"; Firefox:
# about:debugging, "Load Temporary Add-on", its manifest.json).
#
# Usage: scripts/install-ieoltrex.sh [BUILD_DIR] [--chromium-dir DIR] [--firefox-dir DIR]
#   --chromium-dir: the Chromium profile folder (default ~/.config/chromium); the host
#   manifest goes to its NativeMessagingHosts/.
#   --firefox-dir: the folder of Firefox's host manifests (default
#   ~/.mozilla/native-messaging-hosts).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
chromium="$HOME/.config/chromium"
firefox="$HOME/.mozilla/native-messaging-hosts"
while [ $# -gt 0 ]; do
  case "$1" in
    --chromium-dir) chromium="$2"; shift 2 ;;
    --firefox-dir) firefox="$2"; shift 2 ;;
    *) build="$1"; shift ;;
  esac
done
build=$(cd "$build" && pwd)
host="$build/bin/ieoltrex-host"
[ -x "$host" ] || { echo "no $host: build first (scripts/build.sh)" >&2; exit 1; }

name=com.orvanta.ieoltrex
# The extension's id follows from the fixed key in its manifest.
chromium_id=edjbkoohnbnnlikbdbojmfjchhflggje
firefox_id=ieoltrex@orvanta.example

mkdir -p "$chromium/NativeMessagingHosts" "$firefox"
cat >"$chromium/NativeMessagingHosts/$name.json" <<JSON
{
  "name": "$name",
  "description": "Orvanta IEOltrex translation host",
  "path": "$host",
  "type": "stdio",
  "allowed_origins": ["chrome-extension://$chromium_id/"]
}
JSON
cat >"$firefox/$name.json" <<JSON
{
  "name": "$name",
  "description": "Orvanta IEOltrex translation host",
  "path": "$host",
  "type": "stdio",
  "allowed_extensions": ["$firefox_id"]
}
JSON

# Firefox takes the same extension with a gecko id and background scripts.
ext="$build/ieoltrex-extension"
rm -rf "$ext" "$ext-firefox"
cp -r ieoltrex/extension "$ext"
cp -r ieoltrex/extension "$ext-firefox"
python3 - "$ext-firefox/manifest.json" "$firefox_id" <<'PY'
import json, sys
path, gecko = sys.argv[1], sys.argv[2]
m = json.load(open(path, encoding="utf-8"))
m.pop("key", None)
m["background"] = {"scripts": ["background.js"]}
m["browser_specific_settings"] = {"gecko": {"id": gecko, "strict_min_version": "115.0"}}
json.dump(m, open(path, "w", encoding="utf-8"), ensure_ascii=False, indent=2)
PY

# The engine servers, the client library and the add-in in the hive. Only registered: a
# demonstration run would end servers that another program on the bus may be using.
"$build/bin/tqdemo" --register
"$host" --register
echo "Chromium extension: $ext"
echo "Firefox extension:  $ext-firefox"
