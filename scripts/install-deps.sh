#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev wx3.2-i18n libglib2.0-dev libsqlite3-dev libexpat1-dev libicu-dev
  flex bison re2c
  opensp w3c-sgml-lib
  xvfb xauth dbus dbus-x11 fonts-ipafont-gothic poppler-utils libxfixes-dev locales
  clang libclang-rt-14-dev lld
  edict wordnet-base vim-runtime
  libhunspell-dev hunspell-en-us liblink-grammar-dev link-grammar-dictionaries-en
  libmythes-dev mythes-en-us
  nlohmann-json3-dev chromium firefox-esr python3-websocket
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The window tests run under a Japanese desktop's locale too: ja_JP.UTF-8 is generated
# once, when the system lists no such locale.
japanese_locale() {
  locale -a 2>/dev/null | grep -ix 'ja_JP\.utf-\?8' >/dev/null && return 0
  $sudo sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen
}

# A warm run pays for no query: the stamp holds the list last found installed, and stays
# good until the package database changes.
stamp="$(cd "$(dirname "$0")/.." && pwd)/build/.installed-packages"
printf -v list '%s\n' "${packages[@]}"
if [ -f "$stamp" ] && [ "$stamp" -nt /var/lib/dpkg/status ] && [ "$(<"$stamp")"$'\n' = "$list" ]; then
  japanese_locale
  exit 0
fi
stamp_it() { mkdir -p "$(dirname "$stamp")" && printf '%s' "$list" >"$stamp" || true; }

# One query for all the packages: a warm start should not pay for a process per package.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" {print $1}' | sed 's/:.*//' || true)
# And one filter for what is missing: a process per package costs more than the query.
mapfile -t missing < <(printf '%s\n' "${packages[@]}" | grep -vxF -f <(printf '%s\n' "$installed") || true)
if [ ${#missing[@]} -eq 0 ]; then
  stamp_it
  japanese_locale
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while: wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=600)
$sudo "${apt[@]}" update
$sudo "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
stamp_it
japanese_locale
