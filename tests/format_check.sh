#!/usr/bin/env bash
# Every tracked C++ source and header follows .clang-format. The precompiled
# headers under cmake/ are left out: they are build files, and touching them
# rebuilds every object. Usage: format_check.sh <source root> [cache folder]
#
# With a cache folder, a file whose exact bytes passed before (with the same
# .clang-format and the same clang-format) is not formatted again: only new and
# changed files are, spread over the machine's cores.
set -uo pipefail

root="$1"
cache_dir="${2:-}"
cd "$root" || exit 2
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/setup installs it)"
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^cmake/')
if [ ${#files[@]} -eq 0 ]; then
  echo "no tracked C++ files found under $root"
  exit 1
fi

# What a pass depends on besides a file's bytes.
setup_key=$( (clang-format --version && cat .clang-format) | sha1sum | cut -d' ' -f1)
known=""
if [ -n "$cache_dir" ]; then
  mkdir -p "$cache_dir"
  known="$cache_dir/format_check.$setup_key"
  touch "$known"
fi

# "<sha1>  <file>" for every file; those whose line is not in the cache are checked.
hashes=$(mktemp)
todo=$(mktemp)
out=$(mktemp)
trap 'rm -f "$hashes" "$todo" "$out"' EXIT
printf '%s\0' "${files[@]}" | xargs -0 sha1sum >"$hashes"
if [ -n "$known" ]; then
  grep -vxFf "$known" "$hashes" | cut -c43- >"$todo"
else
  cut -c43- "$hashes" >"$todo"
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ -s "$todo" ] && ! tr '\n' '\0' <"$todo" | xargs -0 -P "$jobs" -n 40 clang-format --dry-run --Werror 2>"$out"; then
  sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error):.*/\1: not formatted (clang-format -i fixes it)/p' "$out" | sort -u
  exit 1
fi
# All pass: the cache holds what the tree is now.
if [ -n "$known" ]; then sort -u "$hashes" -o "$known"; fi
echo "${#files[@]} files follow .clang-format ($(wc -l <"$todo") checked now, the rest unchanged since they passed)"
