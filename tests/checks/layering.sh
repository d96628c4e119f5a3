#!/usr/bin/env bash
# layering.sh SOURCE_ROOT: fails when a layer includes a layer above it. Includes are written
# from the source root ("platform/files.h"); the first folder of a path is its layer:
#   formats    formats (the byte layouts and the byte-order helpers: the bottom layer)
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
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: layering.sh SOURCE_ROOT" >&2
  exit 2
fi
root=$1
cd "$root"

checked_layers=(formats platform link companion gauges sim)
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
  split("formats platform link companion gauges sim tools tests bench resources", all, " ")
  for (i in all) known[all[i]] = 1
  allowed["formats"] = "formats"
  allowed["platform"] = "formats platform"
  allowed["link"] = "formats/little_endian.h platform link"
  allowed["companion"] = "formats/little_endian.h platform link companion"
  allowed["gauges"] = "formats platform link gauges"
  allowed["sim"] = "formats platform link gauges/framework"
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

if [ -n "$violations" ]; then
  printf '%s\n' "$violations" >&2
  echo "layering: $(printf '%s\n' "$violations" | wc -l) includes reach a higher layer" >&2
  exit 1
fi
echo "layering: $count files, every include within its layer's reach"
