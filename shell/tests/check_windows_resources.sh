#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW resource compiler and checks
# the compiled resources: version record, icon group and application manifest.
# usage: check_windows_resources.sh <korvane.rc> <scratch folder>
set -euo pipefail
rc_file=$1
out_dir=$2
windres=x86_64-w64-mingw32-windres
objdump=x86_64-w64-mingw32-objdump

if ! command -v "$windres" >/dev/null; then
  echo "SKIPPED: $windres is not installed (Debian package binutils-mingw-w64-x86-64)"
  exit 77
fi

mkdir -p "$out_dir"
# The MinGW C compiler is not needed: the host preprocessor reads the script.
flags=(--preprocessor=cpp --preprocessor-arg=-P -I "$(dirname "$rc_file")" -i "$rc_file")
"$windres" "${flags[@]}" -O res -o "$out_dir/korvane.res"
"$windres" "${flags[@]}" -O coff -o "$out_dir/korvane-res.o"

"$objdump" -h "$out_dir/korvane-res.o" | grep -q '\.rsrc' || {
  echo "FAIL: the resource object has no .rsrc section"
  exit 1
}
exec node "$(dirname "$0")/check_windows_resources.mjs" "$out_dir/korvane.res"
