#!/bin/sh
# Prints the include edges between the folders of src/ (and, with --tests,
# of tests/, fuzz/ and bench/ too): one line "from -> to  (N includes: files)"
# for each pair of folders where a file of one includes a header of the other.
# An include of the folder's own headers is no edge. Run from anywhere in the
# tree: tools/folder_deps.sh [--tests]
set -eu
cd "$(dirname "$0")/.."
roots="src"
if [ "${1:-}" = "--tests" ]; then roots="src tests fuzz bench"; fi
# shellcheck disable=SC2086
find $roots -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | sort |
while read -r file; do
  case "$file" in
    src/*) from=$(echo "$file" | cut -d/ -f2) ;;
    *) from=$(dirname "$file") ;;
  esac
  # Quoted includes name headers below src/ as "folder/header.h".
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/[^"]*".*/\1/p' "$file" |
    sort -u | while read -r to; do
      if [ -d "src/$to" ] && [ "$to" != "$from" ]; then echo "$from -> $to"; fi
    done
done | sort | uniq -c | awk '{ printf "%-10s -> %-10s (%d files)\n", $2, $4, $1 }'
