# Shared by scripts/run and scripts/test: paths, the compiler cache, private folders.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="$ROOT/build/dev"
SANITIZE_DIR="$ROOT/build/asan"
JOBS="${KAVORI_JOBS:-$(nproc)}"

# The cache hits across fresh clones in other folders too. Its folder is fixed
# here, before the tests move HOME and the XDG folders into the build tree: the
# sanitizer build runs after that move and must still use the machine's cache.
if [ -z "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  CCACHE_DIR="$(ccache -k cache_dir 2>/dev/null || true)"
  [ -n "$CCACHE_DIR" ] && export CCACHE_DIR
fi
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
# Every object includes a precompiled header of about 180 MB; without the inode cache
# ccache hashes it again for each object, and a cache hit costs a second instead of
# a few milliseconds.
export CCACHE_INODECACHE=true
# The dev, sanitizer and release trees together hold more than the cache's default
# 5 GB: with the default, one tree's build evicted another's objects.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-30G}"

# Builds the given targets, or everything when none are named.
build_client() {
  bash "$ROOT/scripts/setup"
  cmake --preset dev -S "$ROOT" ${KAVORI_DEBUG_INFO:+-DKAVORI_DEBUG_INFO="$KAVORI_DEBUG_INFO"} >/dev/null
  # A header that a folder's glob picks up after the first build is not seen by the
  # moc step's dependency file; dropping its stamps makes it look again (it re-runs
  # moc only for headers that changed).
  find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  local targets=()
  if [ $# -gt 0 ]; then targets=(--target "$@"); fi
  cmake --build "$BUILD_DIR" -j"$JOBS" "${targets[@]}"
}

# The core tests (app/core: the state layer, the network, storage) and what they
# need, built with the address and undefined-behaviour sanitizers in their own tree.
build_sanitized_core_tests() {
  cmake --preset asan -S "$ROOT" ${KAVORI_DEBUG_INFO:+-DKAVORI_DEBUG_INFO="$KAVORI_DEBUG_INFO"} >/dev/null
  cmake --build "$SANITIZE_DIR" -j"$JOBS" --target kavori_core_tests
}

# Points HOME, the XDG folders and TMPDIR at a private tree below $1.
use_private_folders() {
  local base="$1"
  mkdir -p "$base"/{home/Documents,config,data,cache,runtime,tmp}
  chmod 700 "$base/runtime"
  export HOME="$base/home"
  export XDG_CONFIG_HOME="$base/config"
  export XDG_DATA_HOME="$base/data"
  export XDG_CACHE_HOME="$base/cache"
  export XDG_RUNTIME_DIR="$base/runtime"
  export XDG_DOCUMENTS_DIR="$base/home/Documents"
  export TMPDIR="$base/tmp"
}

# Runs a command inside its own D-Bus session with an unlocked Secret Service
# (the secure store keeps its key there). Without the tools it runs the command as is.
run_in_keyring_session() {
  if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
    dbus-run-session -- bash -c '
      printf "kavori" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
      exec "$@"' _ "$@"
  else
    "$@"
  fi
}
