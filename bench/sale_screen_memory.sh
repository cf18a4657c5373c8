#!/usr/bin/env bash
# The sale screen's resident memory with a large cached catalogue and the window
# thread's longest gaps on the way there, as a person gets there: the demo back
# end runs in a process of its own (so none of its records count), the client
# signs the demo owner in, opens the sale screen, starts a shift and scans ten
# products (bench/sale_screen_memory_bench does the walk and reads /proc). Usage:
#   bench/sale_screen_memory.sh [build folder] [products]
# (the build folder defaults to build/dev; build/bench gives the figures to quote;
# 100000 products unless told).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build/dev}" && pwd)"
products="${2:-100000}"
work="$(mktemp -d)"
backend_pid=""
cleanup() {
  if [ -n "$backend_pid" ]; then
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
QT_QPA_PLATFORM=offscreen "$BUILD/bin/kavori_dev_backend" >"$work/backend.out" 2>"$work/backend.log" &
backend_pid=$!
url=""
# The back end prints "listening <base url>" once it serves.
for _ in $(seq 600); do
  url="$(sed -n 's/^listening //p' "$work/backend.out")"
  if [ -n "$url" ] || ! kill -0 "$backend_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "sale_screen_memory.sh: the demo back end did not start" >&2
  cat "$work/backend.log" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$BUILD/bench/sale_screen_memory_bench" "$products" --backend "$url"
