#!/usr/bin/env bash
# The layers of the app module, checked on the includes:
#  - no file built into kavori_core includes anything under features/;
#  - no feature includes another feature's presentation/screens or
#    presentation/widgets (features meet through providers and records).
# Usage: layering_check.sh <source root> <file listing kavori_core's sources>
set -uo pipefail

root="$1"
core_list="$2"
status=0
checked=0

while IFS= read -r file; do
  [ -n "$file" ] || continue
  case "$file" in /*) ;; *) file="$root/app/core/$file" ;; esac
  # Files the build generates (moc output) are not the core's own.
  case "$file" in "$root"/app/*) ;; *) continue ;; esac
  checked=$((checked + 1))
  if hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]features/' "$file"); then
    while IFS= read -r hit; do
      echo "core includes a feature: ${file#"$root"/}:$hit"
    done <<<"$hits"
    status=1
  fi
done <"$core_list"

for dir in "$root"/app/features/*/; do
  feature=$(basename "$dir")
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]features/[^/]+/presentation/(screens|widgets)/' \
           --include='*.h' --include='*.cpp' "$dir" |
         grep -vE "[<\"]features/$feature/presentation/")
  if [ -n "$hits" ]; then
    while IFS= read -r hit; do
      echo "feature $feature includes another feature's screen or widget: ${hit#"$root"/}"
    done <<<"$hits"
    status=1
  fi
done

if [ "$status" -eq 0 ]; then
  echo "layering: $checked core files include no feature; no feature includes another's screens or widgets"
fi
exit "$status"
