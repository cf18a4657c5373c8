#!/usr/bin/env bash
# Installs the build into a folder of its own and times process start to first
# frame (the first damage after the window's map) of tessaro_app against an
# empty Qt Widgets window, under Xvfb, in a
# private HOME, with the resident memory of each at 5 s. Usage:
#   bench/startup_bench.sh [build folder] [runs] [cached products]
# (the build folder defaults to build/dev; build/bench gives the figures to quote).
# With cached products, the POS store in the private HOME first holds that many
# (written by bench/sale_screen_memory_bench of the same build).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build/dev}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$BUILD" --prefix "$work/install" >/dev/null
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work"
if [ "${3:-0}" -gt 0 ]; then
  "$BUILD/bench/sale_screen_memory_bench" seed "$XDG_DATA_HOME/Kavori/tessaro_app" "$3"
fi
export QT_QPA_PLATFORM=xcb
# No back end is needed before the first frame; keep background requests local.
export KAVORI_API_BASE_URL="http://127.0.0.1:9"
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$BUILD/bench/startup_bench" "$work/install/tessaro_app" "$BUILD/bench/empty_widgets_window" "${2:-9}"
