#!/usr/bin/env bash
# The layers of the app module, checked on the includes:
#  - no file built into kavori_core includes anything under features/;
#  - no feature includes another feature's presentation/screens or
#    presentation/widgets (features meet through providers and records);
#  - neither the core nor a feature includes a header of kavori_app_wiring, the
#    library above them both;
#  - the PDF libraries (app/shared/utils/pdf), which features may include, stay
#    below them: the engine includes no feature at all, the document layouts only
#    features' records (data/), and neither includes the shell views of app/shared,
#    a feature's presentation or the wiring.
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

pdf_dir="$root/app/shared/utils/pdf"
if [ -d "$pdf_dir" ]; then
  if hits=$(grep -nHE "$include[<\"]features/" "$pdf_dir"/*.h "$pdf_dir"/*.cpp 2>/dev/null); then
    report "the PDF engine includes a feature" "$hits"
  fi
  if hits=$(grep -rnE "$include[<\"](features/[^/]+/(presentation|domain)/|shared/widgets/|app\.h)" \
              --include='*.h' --include='*.cpp' "$pdf_dir"); then
    report "the PDF libraries include a screen, a holder or a shell view" "$hits"
  fi
  if hits=$(grep -rnF -f "$wiring_headers" --include='*.h' --include='*.cpp' "$pdf_dir" | grep -E "$included"); then
    report "the PDF libraries include the wiring" "$hits"
  fi
fi

if [ "$status" -eq 0 ]; then
  echo "layering: $checked core files include no feature and no wiring; no feature includes" \
       "another's screens or widgets, or the wiring; the PDF libraries stay below the features"
fi
exit "$status"
