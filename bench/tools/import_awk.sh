#!/bin/sh
# The plain tool a user would reach for in place of `gridfill-lists import`:
# fold to upper case, keep the words of 2 to 30 letters A-Z, drop repeats,
# and append each word as a record to the file of its length (DIR/NLETTER.TXT).
# The anchor of the import's whole-process comparison.
# Usage: import_awk.sh DIR FILE...
dir=$1
shift
exec mawk -v dir="$dir" '
{
    w = toupper($0)
    n = length(w)
    if (n < 2 || n > 30 || w ~ /[^A-Z]/ || seen[w]++) next
    printf "%s", w > (dir "/" n "LETTER.TXT")
}' "$@"
