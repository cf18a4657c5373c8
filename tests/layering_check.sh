#!/usr/bin/env bash
# The layers of the app module, checked on the includes:
#  - no file built into kavori_core includes anything under features/;
#  - no feature includes another feature's presentation/screens or
#    presentation/widgets (features meet through providers and records);
#  - neither the core nor a feature includes a header of kavori_app_wiring, the
#    library above them both.
# Usage: layering_check.sh <source root> <kavori_core's sources> <kavori_app_wiring's sources>
set -uo pipefail

root="$1"
core_list="$2"
wiring_list="$3"
status=0
checked=0
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
included=':[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*'  # in grep -n output

report() {  # <what> <grep -n output, one hit a line>
  while IFS= read -r hit; do echo "$1: ${hit#"$root"/}"; done <<<"$2"
  status=1
}

# The wiring's headers as they are included ("core/...").
wiring_headers=$(mktemp)
trap 'rm -f "$wiring_headers"' EXIT
grep '\.h$' "$wiring_list" | sed "s|^$root/app/||; s|.*|\"&\"|" >"$wiring_headers"

core_files=()
while IFS= read -r file; do
  [ -n "$file" ] || continue
  case "$file" in /*) ;; *) file="$root/app/core/$file" ;; esac
  # Files the build generates (moc output) are not the core's own.
  case "$file" in "$root"/app/*) core_files+=("$file") ;; esac
done <"$core_list"
checked=${#core_files[@]}

if hits=$(grep -nHE "$include[<\"]features/" "${core_files[@]}"); then
  report "core includes a feature" "$hits"
fi
if hits=$(grep -nHF -f "$wiring_headers" "${core_files[@]}" | grep -E "$included"); then
  report "core includes the wiring" "$hits"
fi

for dir in "$root"/app/features/*/; do
  feature=$(basename "$dir")
  if hits=$(grep -rnE "$include[<\"]features/[^/]+/presentation/(screens|widgets)/" \
              --include='*.h' --include='*.cpp' "$dir" | grep -vE "[<\"]features/$feature/presentation/"); then
    report "feature $feature includes another feature's screen or widget" "$hits"
  fi
  if hits=$(grep -rnF -f "$wiring_headers" --include='*.h' --include='*.cpp' "$dir" | grep -E "$included"); then
    report "feature $feature includes the wiring" "$hits"
  fi
done

if [ "$status" -eq 0 ]; then
  echo "layering: $checked core files include no feature and no wiring; no feature includes" \
       "another's screens or widgets, or the wiring"
fi
exit "$status"
