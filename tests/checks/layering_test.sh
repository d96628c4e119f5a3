#!/usr/bin/env bash
# layering_test.sh: runs layering.sh over small planted trees: a clean one must pass, each
# planted include of a higher layer must fail with its message.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
check="$here/layering.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# plant DIR FILE LINE...: writes FILE under DIR with the given lines.
plant() {
  local dir=$1 file=$2
  shift 2
  mkdir -p "$dir/$(dirname "$file")"
  printf '%s\n' "$@" > "$dir/$file"
}

# A tree that keeps every rule, including the allowed edge cases.
clean_tree() {
  local dir=$1
  plant "$dir" maths/cosine.cpp '#include "maths/cosine.h"' '#include <cstdint>'
  plant "$dir" formats/wave_format.cpp '#include "formats/wave_format.h"' \
    '#include "formats/little_endian.h"'
  plant "$dir" platform/files.h '#pragma once' '#include <cstdint>' '#include "platform/cp1252.h"'
  plant "$dir" platform/posix/sound_player.cpp '#include "formats/wave_reader.h"'
  plant "$dir" platform/files_test.cpp '#include "platform/files.h"' \
    '#include "tests/support/named_case.h"' '#include <gtest/gtest.h>'
  plant "$dir" link/mod_fsuipc.h '#include "platform/files.h"' '#include "link/records.h"' \
    '#include "formats/little_endian.h"'
  plant "$dir" companion/form.cpp '#include "link/mod_fsuipc.h"' '#include "companion/form.h"' \
    '#include "form_local.h"' '#include "formats/little_endian.h"'
  plant "$dir" gauges/framework/panel_contract.h '#include <cstddef>'
  plant "$dir" gauges/fuel/fuel.cpp '#include "link/batched_link.h"' \
    '#include "gauges/framework/gauge_module.h"' '  #  include "platform/sound_device.h"' \
    '#include "maths/cosine.h"' '#include "formats/riff_chunks.h"' 'double s = std::sqrt(std::floor(x)) + std::fmod(y, 2.0);' \
    'double c = maths::Cosine(x) + maths::cos(x) + table.log(2) + sound->exp(1);' \
    'const char* text = "cos(x)";  // not std::cos(x)'
  plant "$dir" gauges/fuel/readout_test.cpp '#include "gauges/fuel/fuel.h"' 'double e = std::cos(x);'
  plant "$dir" sim/model/wind.cpp '#include "sim/model/state.h"' 'double w = std::atan2(y, x);'
  plant "$dir" sim/panel/host.h '#include "gauges/framework/panel_contract.h"' \
    '#include "link/protocol.h"' '#include "sim/model/state.h"'
  plant "$dir" sim/script/script.h '#include "link/offset_value.h"' '#include "sim/script/json.h"'
  plant "$dir" sim/cockpit/server.cpp '#include "sim/panel/host.h"' '#include "sim/script/script.h"'
  plant "$dir" sim/fsim/main.cpp '#include "sim/cockpit/server.h"' '#include "sim/ipc/serve.h"'
  plant "$dir" tools/probe.cpp '#include "companion/form.h"' '#include "sim/model/state.h"'
  plant "$dir" tests/e2e_test.cpp '#include "sim/render/png.h"' '#include "tests/harness/e2e.h"'
  plant "$dir" bench/link_bench.cpp '#include "companion/form.h"'
}

# expect_pass NAME DIR / expect_fail NAME DIR MESSAGE
expect_pass() {
  local out
  if out=$(bash "$check" "$2" 2>&1); then
    echo "ok: $1"
  else
    echo "FAILED: $1: the check refused a clean tree:"
    printf '%s\n' "$out"
    failures=$((failures + 1))
  fi
}

expect_fail() {
  local out rc=0
  out=$(bash "$check" "$2" 2>&1) || rc=$?
  if [ "$rc" -eq 1 ] && printf '%s\n' "$out" | grep -qxF -- "$3"; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected exit 1 with the line"
    echo "  $3"
    echo "got exit $rc and:"
    printf '%s\n' "$out"
    failures=$((failures + 1))
  fi
}

clean_tree "$work/clean"
expect_pass "a tree within its layers passes" "$work/clean"

# name | planted file | its include | the expected message
while IFS='|' read -r name file included message; do
  [ -n "$name" ] || continue
  dir="$work/$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '_')"
  clean_tree "$dir"
  plant "$dir" "$file" '#pragma once' "#include \"$included\""
  expect_fail "$name" "$dir" "$file includes $included: $message"
done <<'CASES'
maths reaching the platform|maths/cosine.cpp|platform/fpu_precision.h|maths may not include platform
formats reaching the platform's seams|formats/wave_reader.cpp|platform/files.h|formats may not include platform
formats reaching the platform's headers only|formats/wave_format.cpp|platform/fnv1a.h|formats may not include platform
formats reaching fsim|formats/palette_bmp.h|sim/render/bitmap.h|formats may not include sim
link reaching the formats|link/protocol.cpp|formats/wave_format.h|link may not include formats
companion reaching the formats' readers|companion/form.cpp|formats/wave_reader.h|companion may not include formats
platform reaching link|platform/x.h|link/y.h|platform may not include link
platform reaching the companion|platform/posix/files.cpp|companion/form.h|platform may not include companion
link reaching the companion|link/records.cpp|companion/form.h|link may not include companion
link reaching the gauges|link/batched_link.h|gauges/framework/panel_contract.h|link may not include gauges
companion reaching the gauges|companion/form.h|gauges/framework/gauge_module.h|companion may not include gauges
companion reaching fsim|companion/form.cpp|sim/model/state.h|companion may not include sim
gauges reaching the companion|gauges/fuel/fuel.cpp|companion/form.h|gauges may not include companion
gauges reaching fsim|gauges/framework/glue.cpp|sim/panel/host.h|gauges may not include sim
sim reaching a module|sim/panel/host.cpp|gauges/instruments/smokelamp/smoke_lamp.h|sim may not include gauges/instruments
sim reaching the companion|sim/model/state.cpp|companion/form.h|sim may not include companion
sim reaching the tools|sim/script/script.cpp|tools/linkprobe/probe_value.h|sim may not include tools
the model reaching the panel host|sim/model/state.cpp|sim/panel/panel_host.h|sim/model may not include sim/panel
the script reaching the model|sim/script/script.cpp|sim/model/state.h|sim/script may not include sim/model
the panel reaching the cockpit|sim/panel/host.cpp|sim/cockpit/server.h|sim/panel may not include sim/cockpit
the cockpit reaching fsim's root|sim/cockpit/server.cpp|sim/fsim/options.h|sim/cockpit may not include sim/fsim
a feature source reaching the test helpers|link/records.cpp|tests/support/named_case.h|only a test source (*_test.*, *_fixture.*) may include tests/support
a test reaching past the test helpers|link/records_test.cpp|tests/harness/e2e.h|link may not include tests
an include climbing out of its folder|platform/files.cpp|../link/y.h|an include may not climb out of its folder
CASES

# A deliverable's call of an inexact function of the C library is refused, in every spelling.
while IFS='|' read -r name file call message; do
  [ -n "$name" ] || continue
  dir="$work/$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '_')"
  clean_tree "$dir"
  plant "$dir" "$file" '#include <cmath>' '' "  return $call;"
  expect_fail "$name" "$dir" "$file:3 calls $message: the deliverables compute with maths/cosine.h and the exact functions it names"
done <<'CASES'
the fuel computer's cosine|gauges/fuel/readout.cpp|std::cos(a - b) * 2.0|cos
the companion's power|companion/burnout.cpp|1.0 + pow (x, 2.0)|pow
the link's single-precision sine|link/offset_value.cpp|::sinf(x)|sinf
a builtin exponential in the platform|platform/status.h|__builtin_exp2(x)|exp2
CASES

# A source of sim outside the rooms the check knows is refused.
clean_tree "$work/room"
plant "$work/room" sim/attic/old.cpp '#include "sim/script/script.h"'
plant "$work/room" sim/loose.cpp '#include <cstdint>'
out=$(bash "$check" "$work/room" 2>&1) || true
if printf '%s\n' "$out" | grep -qxF "sim/attic/old.cpp: sim/attic is no room of sim the layering check knows" &&
  printf '%s\n' "$out" | grep -qxF "sim/loose.cpp: sim/ is no room of sim the layering check knows"; then
  echo "ok: a source of sim outside its rooms"
else
  echo "FAILED: a source of sim outside its rooms; got:"
  printf '%s\n' "$out"
  failures=$((failures + 1))
fi

# Angle brackets do not hide a layer.
clean_tree "$work/angle"
plant "$work/angle" platform/z.h '#include <link/y.h>'
expect_fail "an include in angle brackets" "$work/angle" \
  "platform/z.h includes link/y.h: platform may not include link"

# Every violation is reported, not only the first.
clean_tree "$work/several"
plant "$work/several" platform/a.h '#include "link/y.h"'
plant "$work/several" link/b.h '#include "companion/form.h"'
out=$(bash "$check" "$work/several" 2>&1) || true
if [ "$(printf '%s\n' "$out" | grep -c ' may not include ')" -eq 2 ]; then
  echo "ok: every violation is reported"
else
  echo "FAILED: every violation is reported; got:"
  printf '%s\n' "$out"
  failures=$((failures + 1))
fi

rc=0
bash "$check" "$work/no-such-folder" > /dev/null 2>&1 || rc=$?
if [ "$rc" -eq 2 ]; then
  echo "ok: a missing source root is a usage error"
else
  echo "FAILED: a missing source root exits $rc, not 2"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
