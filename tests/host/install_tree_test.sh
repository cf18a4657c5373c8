#!/usr/bin/env bash
# The install tree holds the host, the engine and plug-in libraries beside it and the
# app module in data/, and the installed host finds all of them by itself.
set -euo pipefail
build_dir="$1"
probe="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail=0
for f in tessaro_app libkavori_engine.so data/app.so; do
  [ -e "$prefix/$f" ] || { echo "missing $f"; fail=1; }
done
[ -d "$prefix/data/app_assets" ] || { echo "missing data/app_assets"; fail=1; }
plugins=$(ls "$prefix"/libkavori_plugin_*.so | wc -l)
[ "$plugins" -eq 12 ] || { echo "expected 12 plug-in libraries, found $plugins"; fail=1; }
[ "$fail" -eq 0 ] || exit 1

# The installed app module's own libraries resolve from the install tree alone.
if env -u LD_LIBRARY_PATH ldd "$prefix/data/app.so" | grep -q "not found"; then
  echo "data/app.so has unresolved libraries:"; ldd "$prefix/data/app.so" | grep "not found"; exit 1
fi

# The installed host starts a module from its data folder without LD_LIBRARY_PATH.
cp "$probe" "$prefix/data/app.so"
export KAVORI_PROBE_OUT="$prefix/probe.json"
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/tessaro_app" --post-update
grep -q -- '"--post-update"' "$prefix/probe.json"
echo "install tree ok"
