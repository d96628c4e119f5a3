#!/usr/bin/env bash
# The Windows gauge modules export Linkage and ImportTable undecorated and carry their bitmaps.
set -euo pipefail
top=$1
gauges="$top/build/windows/gauges"
check="$top/tests/check_gau_exports.sh"
"$check" "$gauges/kwo_smokelamp.gau" kwo_smokelamp.gau 4096 8192
