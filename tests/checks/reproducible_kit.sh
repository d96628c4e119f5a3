#!/usr/bin/env bash
# reproducible_kit.sh ROOT: clones ROOT's HEAD at two different paths, builds the Windows
# deliverables, the kit's ZIP and its setup program in each (without fsim and the tests), and
# fails unless the program, every gauge module, the ZIP and the setup program are byte for
# byte the same.
set -euo pipefail

root=${1:?usage: reproducible_kit.sh ROOT}
work=$(mktemp -d "${TMPDIR:-/tmp}/merrow-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=$(( $(nproc 2>/dev/null || echo 2) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1

build() {  # build CLONE_PATH
  git clone -q --no-hardlinks "$root" "$1"
  (cd "$1" &&
    cmake --preset windows -DMERROW_WINDOWS_TOOLS=OFF > build.log 2>&1 &&
    cmake --build --preset windows -j "$jobs" --target kit kit_setup >> build.log 2>&1) ||
    { echo "reproducible_kit: the build in $1 failed:"; tail -n 30 "$1/build.log"; return 1; }
}

first=$work/a/MerrowKit
second=$work/another-place/deeper/kit-source
build "$first" & firstBuild=$!
build "$second" & secondBuild=$!
status=0
wait "$firstBuild" || status=1
wait "$secondBuild" || status=1
[ "$status" -eq 0 ] || exit 1

deliverables() {  # deliverables CLONE_PATH: the compared files, relative to its build folder
  (cd "$1/build/windows" && ls bin/MerrowZevFT.exe gauges/*.gau kit/*.zip kit/*.exe)
}
if [ "$(deliverables "$first")" != "$(deliverables "$second")" ]; then
  echo "reproducible_kit: the two builds made different files:"
  diff <(deliverables "$first") <(deliverables "$second") || true
  exit 1
fi
different=0
while IFS= read -r file; do
  if ! cmp -s "$first/build/windows/$file" "$second/build/windows/$file"; then
    echo "reproducible_kit: $file differs between the two builds"
    cmp "$first/build/windows/$file" "$second/build/windows/$file" | head -n 1 || true
    different=1
  fi
done < <(deliverables "$first")
[ "$different" -eq 0 ] || exit 1
echo "reproducible_kit: $(deliverables "$first" | wc -l) files the same in both builds"
