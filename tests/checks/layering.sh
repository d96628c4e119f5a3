#!/usr/bin/env bash
# layering.sh SOURCE_ROOT: fails when a layer includes a layer above it, or when a deliverable
# calls a mathematical function of the C library whose result may differ between the builds.
# Includes are written from the source root ("platform/files.h"); the first folder of a path
# is its layer, and every layer may include maths, the bottom one:
#   maths      maths
#   formats    formats (the byte layouts and the byte-order helpers)
#   platform   formats, platform
#   link       formats/little_endian.h, platform, link
#   companion  formats/little_endian.h, platform, link, companion
#   gauges     formats, platform, link, gauges
#   sim        formats, platform, link, gauges/framework (the panel contract it hosts), and of sim the
#              rooms at or below its own (the second folder of its path):
#                script   script
#                model    script, model            (the state, its couplings, their commands)
#                ipc      script, model, ipc
#                render   render
#                sound    script, sound
#                panel    script, model, ipc, render, sound, panel
#                cockpit  every room but fsim
#                fsim     every room (fsim's composition root)
#              A file of sim in no room is refused: a new room is added here first.
#   tools, tests and bench may include anything.
# A test source (*_test.* or *_fixture.*) of any layer may also include tests/support/. An
# include that climbs out of its folder ("../") is refused everywhere: it would hide its layer.
# The build's include folders enforce the same rule; this check names the offending line.
# The sources of the deliverables (maths, formats, platform, link, companion, gauges; not their
# tests) compute cosines with maths/cosine.h: a call of cos, sin, exp, log, pow and the like
# is refused there; floor, ceil, trunc, fabs, fmod, sqrt and ldexp are exact and allowed.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: layering.sh SOURCE_ROOT" >&2
  exit 2
fi
root=$1
cd "$root"

checked_layers=(maths formats platform link companion gauges sim)
present=()
for layer in "${checked_layers[@]}"; do
  [ -d "$layer" ] && present+=("$layer")
done
if [ ${#present[@]} -eq 0 ]; then
  echo "layering: $root holds none of the layers ${checked_layers[*]}" >&2
  exit 2
fi

files=$(find "${present[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o \
  -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) | LC_ALL=C sort)
count=$(printf '%s\n' "$files" | grep -c . || true)

# Reads "file<TAB>include" lines and prints one line per violation.
violations=$(printf '%s\n' "$files" | while IFS= read -r file; do
  [ -n "$file" ] || continue
  sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/p' "$file" |
    while IFS= read -r included; do printf '%s\t%s\n' "$file" "$included"; done
done | awk -F '\t' '
BEGIN {
  split("maths formats platform link companion gauges sim tools tests bench resources", all, " ")
  for (i in all) known[all[i]] = 1
  allowed["maths"] = "maths"
  allowed["formats"] = "maths formats"
  allowed["platform"] = "maths formats platform"
  allowed["link"] = "maths formats/little_endian.h platform link"
  allowed["companion"] = "maths formats/little_endian.h platform link companion"
  allowed["gauges"] = "maths formats platform link gauges"
  allowed["sim"] = "maths formats platform link gauges/framework"
  rooms["script"] = "script"
  rooms["model"] = "script model"
  rooms["ipc"] = "script model ipc"
  rooms["render"] = "render"
  rooms["sound"] = "script sound"
  rooms["panel"] = "script model ipc render sound panel"
  rooms["cockpit"] = "script model ipc render sound panel cockpit"
  rooms["fsim"] = "script model ipc render sound panel cockpit fsim"
}
function covers(prefix, path) {
  return path == prefix || index(path, prefix "/") == 1
}
{
  file = $1
  included = $2
  fileDepth = split(file, fileParts, "/")
  layer = fileParts[1]
  reach = allowed[layer]
  if (layer == "sim") {
    room = fileParts[2]
    if (fileDepth < 3 || !(room in rooms)) {
      printf "%s: sim/%s is no room of sim the layering check knows\n", file, \
        (fileDepth < 3 ? "" : room)
      next
    }
    nRooms = split(rooms[room], below, " ")
    for (i = 1; i <= nRooms; i++) reach = reach " sim/" below[i]
  }
  if (included ~ /(^|\/)\.\.(\/|$)/) {
    printf "%s includes %s: an include may not climb out of its folder\n", file, included
    next
  }
  if (index(included, "/") == 0) next
  includeDepth = split(included, parts, "/")
  if (!(parts[1] in known)) next
  n = split(reach, prefixes, " ")
  for (i = 1; i <= n; i++) if (covers(prefixes[i], included)) next
  base = fileParts[fileDepth]
  if (covers("tests/support", included) && base ~ /_(test|fixture)\./) next
  # Name the part of the layer that is refused when another part of it is allowed.
  refused = parts[1]
  for (i = 1; i <= n; i++) {
    if (index(prefixes[i], parts[1] "/") == 1 && includeDepth > 2) refused = parts[1] "/" parts[2]
  }
  if (covers("tests/support", included)) {
    printf "%s includes %s: only a test source (*_test.*, *_fixture.*) may include tests/support\n",
      file, included
  } else {
    who = layer
    if (layer == "sim" && index(refused, "sim/") == 1) who = "sim/" room
    printf "%s includes %s: %s may not include %s\n", file, included, who, refused
  }
}')

# The C library's functions whose results are not exact, in every spelling (cos, std::cos,
# cosf, cosl, __builtin_cos); a member or another namespace's function of the same name is not
# one of them.
refused_maths='acos|acosh|asin|asinh|atan|atan2|atanh|cbrt|cos|cosh|erf|erfc|exp|exp2|expm1|fma'
refused_maths+='|hypot|lgamma|log|log10|log1p|log2|logb|pow|sin|sinh|tan|tanh|tgamma'
maths_calls=$(printf '%s\n' "$files" | while IFS= read -r file; do
  [ -n "$file" ] || continue
  case $file in
    sim/*) continue ;;
  esac
  case ${file##*/} in
    *_test.* | *_fixture.*) continue ;;
  esac
  # Comments and string literals do not count.
  sed -E -e 's://.*$::' -e 's/"([^"\\]|\\.)*"/""/g' "$file" |
    grep -noE "(^|[^A-Za-z0-9_.>:])(std::|::)?(__builtin_)?($refused_maths)[fl]?[[:space:]]*\(" |
    sed -E 's/^([0-9]+):[^A-Za-z_]*(std::|::)?(__builtin_)?([a-z0-9]+).*$/\1 \4/' |
    while read -r line name; do
      printf '%s:%s calls %s: the deliverables compute with maths/cosine.h and the exact functions it names\n' \
        "$file" "$line" "$name"
    done
done)

if [ -n "$violations" ] || [ -n "$maths_calls" ]; then
  [ -z "$violations" ] || printf '%s\n' "$violations" >&2
  [ -z "$maths_calls" ] || printf '%s\n' "$maths_calls" >&2
  [ -z "$violations" ] ||
    echo "layering: $(printf '%s\n' "$violations" | wc -l) includes reach a higher layer" >&2
  [ -z "$maths_calls" ] ||
    echo "layering: $(printf '%s\n' "$maths_calls" | wc -l) calls of the C library's inexact maths" >&2
  exit 1
fi
echo "layering: $count files, every include within its layer's reach, no inexact maths call in the deliverables"
