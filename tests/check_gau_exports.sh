#!/usr/bin/env bash
# check_gau_exports.sh MODULE.gau [EXPORT_DIRECTORY_NAME] [BITMAP_ID...]
# Checks what a built gauge module carries. A Windows module (PE) must export exactly
# Linkage and ImportTable, undecorated, name EXPORT_DIRECTORY_NAME (UTF-8, written into the
# module as Windows-1252) in its export directory when given (- skips the check) and hold each
# BITMAP_ID as a bitmap resource. A native module (ELF) must export exactly Linkage,
# ImportTable and merrow_embedded_resources.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: check_gau_exports.sh MODULE.gau [EXPORT_DIRECTORY_NAME|-] [BITMAP_ID...]" >&2
  exit 2
fi
module=$1
directory_name=${2:--}
shift $(($# >= 2 ? 2 : 1))

fail() {
  echo "check_gau_exports: $module: $*" >&2
  exit 1
}

[ -f "$module" ] || fail "no such file"

if [ "$(head -c 2 "$module")" = "MZ" ]; then
  dump=$(i686-w64-mingw32-objdump -p "$module")
  names=$(printf '%s\n' "$dump" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
  [ "$names" = "ImportTable Linkage " ] || fail "exports '$names', not 'ImportTable Linkage'"
  if [ "$directory_name" != "-" ]; then
    got=$(printf '%s\n' "$dump" | sed -n 's/^Name[[:space:]]*[0-9a-f]* //p' | head -n 1)
    expected=$(printf '%s' "$directory_name" | iconv -f UTF-8 -t CP1252) ||
      fail "export directory name '$directory_name' has no Windows-1252 form"
    [ "$got" = "$expected" ] || fail "export directory names '$got', not '$directory_name'"
  fi
  resources=$(wrestool -l "$module")
  for id in "$@"; do
    printf '%s\n' "$resources" | grep -q -- "--type=2 --name=$id " || fail "no bitmap $id"
  done
else
  names=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$names" = "ImportTable Linkage merrow_embedded_resources " ] ||
    fail "exports '$names', not 'ImportTable Linkage merrow_embedded_resources'"
fi
echo "check_gau_exports: $module: ok"
