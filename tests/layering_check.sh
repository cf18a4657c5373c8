#!/usr/bin/env bash
# The floors of the app module, checked on the includes. Bottom to top:
#   core (app/core) → what features use (app/shared: network image, update views,
#   PDF libraries) → session tier (app/session) → business features
#   (app/features) with the pickers (app/pickers) among them → shell views
#   (app/shell) → wiring (app/wiring) → app module.
# A floor includes only floors below it:
#  - every file under app/core, app/session, app/pickers, app/shell and app/wiring is built
#    into that floor's library (no file of another floor hides in its folder);
#  - the core includes no feature and no floor above it;
#  - app/shared's views include no feature and no floor above them; the PDF
#    engine includes no feature, the document layouts only features' records
#    (data/), and neither includes a holder, a screen or a floor above;
#  - the session tier includes of the features only auth, the business and the
#    location list it sits on, and neither the shell nor the wiring;
#  - no feature includes another feature's presentation/screens or
#    presentation/widgets (features meet through providers and records), the
#    shell or the wiring;
#  - the pickers sit above the records and holders and below the screens that
#    pick: of the features they include only records, repositories, holders and
#    presentation utilities, never a screen or widget, nor a document feature
#    or the point of sale (which pick); no feature's records, repositories or
#    holders include the pickers;
#  - the shell includes no wiring.
# Usage: layering_check.sh <source root> <build folder with kavori_<floor>_sources.txt>
set -uo pipefail

root="$1"
build="$2"
app="$root/app"
status=0
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'

report() {  # <what> <grep -n output, one hit a line>
  while IFS= read -r hit; do echo "$1: ${hit#"$root"/}"; done <<<"$2"
  status=1
}

# grep -rnE over a folder's sources (or the given files) for an include pattern.
includes() {  # <pattern after the quote> <folder or files...>
  local pattern="$1"
  shift
  grep -rnHE "$include($pattern)" --include='*.h' --include='*.cpp' "$@"
}

# Each floor's folder holds only files built into that floor.
for floor in core:kavori_core session:kavori_session pickers:kavori_pickers shell:kavori_shell wiring:kavori_app_wiring; do
  folder="$app/${floor%%:*}"
  list="$build/${floor#*:}_sources.txt"
  [ -d "$folder" ] || continue
  if [ ! -f "$list" ]; then
    echo "no source list $list (configure the build first)"
    status=1
    continue
  fi
  while IFS= read -r file; do
    echo "${floor%%:*}: ${file#"$root"/} is in the folder but not built into ${floor#*:}"
    status=1
  done < <(comm -23 <(find "$folder" \( -name '*.h' -o -name '*.cpp' \) | sort) <(sort -u "$list"))
done

above_shared='features/|session/|pickers/|shell/|wiring/|app\.h'
if hits=$(includes "$above_shared" "$app/core"); then
  report "core includes a feature or a floor above it" "$hits"
fi
if hits=$(includes "shared/" "$app/core"); then
  report "core includes app/shared" "$hits"
fi

shared_views=$(find "$app/shared" -path "$app/shared/utils/pdf" -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
if [ -n "$shared_views" ]; then
  # shellcheck disable=SC2086
  if hits=$(includes "$above_shared" $shared_views); then
    report "a shared view below the features includes a feature or a floor above" "$hits"
  fi
fi
pdf_dir="$app/shared/utils/pdf"
if [ -d "$pdf_dir" ]; then
  if hits=$(grep -nHE "$include(features/)" "$pdf_dir"/*.h "$pdf_dir"/*.cpp 2>/dev/null); then
    report "the PDF engine includes a feature" "$hits"
  fi
  if hits=$(includes "features/[^/]+/(presentation|domain)/|shared/widgets/|session/|shell/|wiring/|app\.h" "$pdf_dir"); then
    report "the PDF libraries include a holder, a screen or a floor above the features" "$hits"
  fi
fi

if hits=$(includes "features/|pickers/|shell/|wiring/|app\.h" "$app/session" |
          grep -vE "[<\"]features/(auth|business|locations)/"); then
  report "the session tier includes a feature above it or a floor above" "$hits"
fi
if hits=$(includes "features/locations/presentation/" "$app/session" |
          grep -vE "features/locations/presentation/providers/locations_provider\.h"); then
  report "the session tier includes a location page's part (above it)" "$hits"
fi
if hits=$(includes "shell/|wiring/" "$app/session"); then
  report "the session tier includes the shell or the wiring" "$hits"
fi

features=0
for dir in "$app"/features/*/; do
  feature=$(basename "$dir")
  features=$((features + 1))
  if hits=$(includes "features/[^/]+/presentation/(screens|widgets)/" "$dir" |
            grep -vE "[<\"]features/$feature/presentation/"); then
    report "feature $feature includes another feature's screen or widget" "$hits"
  fi
  if hits=$(includes "shell/|wiring/|app\.h" "$dir"); then
    report "feature $feature includes the shell or the wiring" "$hits"
  fi
done

pickers="$app/pickers"
if [ -d "$pickers" ]; then
  if hits=$(includes "features/[^/]+/presentation/(screens|widgets)/|shell/|wiring/|app\.h" "$pickers"); then
    report "the pickers include a screen, a widget or a floor above" "$hits"
  fi
  if hits=$(includes "features/(invoices|quotations|documents|pos)/" "$pickers"); then
    report "the pickers include a feature that picks (above them)" "$hits"
  fi
  for dir in "$app"/features/*/; do
    lower=$(find "$dir" \( -path '*/data/*' -o -path '*/domain/*' -o -path '*/presentation/providers/*' \) \
            \( -name '*.h' -o -name '*.cpp' \))
    [ -n "$lower" ] || continue
    # shellcheck disable=SC2086
    if hits=$(grep -nHE "$include(pickers/)" $lower); then
      report "a feature's records or holders include the pickers (above them)" "$hits"
    fi
  done
fi

if [ -d "$app/shell" ] && hits=$(includes "wiring/|app\.h" "$app/shell"); then
  report "the shell includes the wiring" "$hits"
fi

if [ "$status" -eq 0 ]; then
  echo "layering: core, shared, session, $features features, the pickers, shell and wiring each include only" \
       "floors below them; each floor's folder holds only its own library's files; no feature" \
       "includes another's screens or widgets"
fi
exit "$status"
