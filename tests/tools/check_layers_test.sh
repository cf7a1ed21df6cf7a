#!/usr/bin/env bash
# The layer check on small trees: each case is one file with one include,
# and whether the check must accept it.
set -uo pipefail
check=$1

cases=(
  # including file        include                      accepted
  "host/core/a.h          host/core/b.h                yes"
  "host/gfx/a.cpp         host/core/b.h                yes"
  "host/wm/a.cpp          host/gfx/b.h                 yes"
  "host/ui/a.cpp          host/wm/b.h                  yes"
  "lib/common/a.cpp       host/ui/b.h                  yes"
  "lib/panels/a.cpp       lib/common/b.h               yes"
  "app/a.cpp              lib/common/b.h               yes"
  "host/wm/a.cpp          b.h                          yes"
  "host/core/a.h          host/gfx/b.h                 no"
  "host/gfx/a.cpp         host/wm/b.h                  no"
  "host/wm/a.cpp          host/ui/b.h                  no"
  "host/ui/a.cpp          lib/common/b.h               no"
  "lib/common/a.cpp       app/b.h                      no"
  "host/core/a.cpp        ../../app/b.h                no"
  "lib/common/a.cpp       tests/b.h                    no"
)

failures=0
for c in "${cases[@]}"; do
  read -r file include accepted <<<"$c"
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include <vector>\n#include "%s"\n' "$include" >"$tree/$file"
  # The included file exists where the compiler would find it.
  if [ -e "$tree/$(dirname "$file")/$include" ] || [[ "$include" == ../* ]]; then
    target="$tree/$(dirname "$file")/$include"
  elif [ "$include" = b.h ]; then
    target="$tree/$(dirname "$file")/b.h"
  else
    target="$tree/$include"
  fi
  mkdir -p "$(dirname "$target")"
  touch "$target"
  if bash "$check" "$tree" >/dev/null; then got=yes; else got=no; fi
  if [ "$got" != "$accepted" ]; then
    echo "FAIL: $file including \"$include\": accepted=$got, expected $accepted"
    failures=$((failures + 1))
  fi
  rm -rf "$tree"
done
[ "$failures" -eq 0 ] && echo "layer check cases: all as expected"
exit $((failures > 0))
