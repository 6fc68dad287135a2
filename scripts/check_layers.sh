#!/usr/bin/env bash
# Fails where a file under src/ includes a header of a folder above its own. The folders, lowest
# first: each line below is a layer, which may include the headers of the layers before it and of
# its own folder only; folders on one line (the viewer and the launcher, two programs) may not
# include each other. A folder of src/ missing here fails too, so that a new one gets its place.
# Our headers are included by their bare names (each library publishes its own folder), so a
# header's folder is the one that holds a file of that name.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(
  "image"
  "geometry process"
  "desktop"
  "dialog"
  "viewer launcher"
)

declare -A level
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do
    level[$folder]=$i
  done
done

failed=0
fail() {
  echo "$1" >&2
  failed=1
}

# Where each header lives; a name in two folders could not tell which one is meant.
declare -A home
for folder in src/*/; do
  folder=${folder#src/}
  folder=${folder%/}
  if [ -z "${level[$folder]+set}" ]; then
    fail "src/$folder: no layer in scripts/check_layers.sh"
    continue
  fi
  for header in src/"$folder"/*.h; do
    [ -e "$header" ] || continue
    name=${header##*/}
    if [ -n "${home[$name]+set}" ]; then
      fail "$name: in src/${home[$name]} and in src/$folder"
    fi
    home[$name]=$folder
  done
done

files=0
while IFS= read -r file; do
  files=$((files + 1))
  folder=${file#src/}
  folder=${folder%%/*}
  [ -n "${level[$folder]+set}" ] || continue
  while IFS=: read -r line name; do
    if [ -z "${home[$name]+set}" ]; then
      fail "$file:$line: \"$name\" is no header of src/"
      continue
    fi
    target=${home[$name]}
    if [ "$target" != "$folder" ] && [ "${level[$target]}" -ge "${level[$folder]}" ]; then
      fail "$file:$line: includes $name of src/$target, which is not below src/$folder"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ "$failed" -ne 0 ]; then
  echo "layers: the includes above reach up or out of their layer" >&2
  exit 1
fi
echo "layers: $files files of src/ include only their own folder's headers and those below"
