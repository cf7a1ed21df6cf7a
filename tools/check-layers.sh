#!/usr/bin/env bash
# Fails when a source file includes from a layer above its own.
#
#   host/core < host/gfx < host/wm < host/ui < lib < app
#
# A file may include its own layer and every layer below it. Quoted includes
# are resolved the way the compiler does: beside the including file first,
# then from the top of the tree. Files outside the layers (tests, tools,
# benchmarks, examples) may include anything, and nothing in a layer may
# include them.
#
# Usage: check-layers.sh [ROOT]   (ROOT defaults to the tree this script is in)
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

# Prints the rank of the layer a tree-relative path belongs to, or nothing
# when the path lies outside every layer.
layer_rank() {
  case "$1" in
    host/core/*) echo 0 ;;
    host/gfx/*) echo 1 ;;
    host/wm/*) echo 2 ;;
    host/ui/*) echo 3 ;;
    lib/*) echo 4 ;;
    app/*) echo 5 ;;
  esac
}

layer_name() {
  case "$1" in
    0) echo host/core ;; 1) echo host/gfx ;; 2) echo host/wm ;;
    3) echo host/ui ;; 4) echo lib ;; 5) echo app ;;
  esac
}

# Collapses "a/b/../c" and "./" steps of a relative path.
normalise() {
  local part out=()
  local IFS=/
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  echo "${out[*]}"
}

violations=0
checked=0
while IFS= read -r file; do
  rank=$(layer_rank "$file")
  [ -z "$rank" ] && continue
  checked=$((checked + 1))
  dir=$(dirname "$file")
  while IFS=: read -r line target; do
    if [ -f "$dir/$target" ]; then
      resolved=$(normalise "$dir/$target")
    else
      resolved=$(normalise "$target")
    fi
    target_rank=$(layer_rank "$resolved")
    if [ -z "$target_rank" ]; then
      # Outside every layer: a test, a tool, or a file that does not exist.
      if [ -e "$resolved" ]; then
        echo "$file:$line: includes \"$target\", which is outside the layers"
        violations=$((violations + 1))
      fi
      continue
    fi
    if [ "$target_rank" -gt "$rank" ]; then
      echo "$file:$line: $(layer_name "$rank") includes \"$target\" from $(layer_name "$target_rank"), a layer above it"
      violations=$((violations + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2/')
done < <(find host lib app -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null | sort)

if [ "$violations" -gt 0 ]; then
  echo "Layer check: $violations include(s) reach a layer above their own ($checked files checked)"
  exit 1
fi
echo "Layer check: $checked files, every include within its layer or below"
