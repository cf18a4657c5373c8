#!/usr/bin/env bash
# Every tracked C++ source and header follows .clang-format. The precompiled
# headers under cmake/ are left out: they are build files, and touching them
# rebuilds every object. Usage: format_check.sh <source root>
set -uo pipefail

root="$1"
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
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$out"; then
  sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error):.*/\1: not formatted (clang-format -i fixes it)/p' "$out" | sort -u
  exit 1
fi
echo "${#files[@]} files follow .clang-format"
