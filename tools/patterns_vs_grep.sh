#!/bin/bash
# gridfill-lists find with letter variables and classes beside grep doing the
# same over the same words: lists built from a word file, their words
# exported to text for grep, each pattern's answer checked to be grep's, then
# the whole set timed both ways (RUNS runs of each, in turn).
#   tools/patterns_vs_grep.sh [BUILD_DIR] [WORD_FILE] [RUNS]
# Defaults: build, /usr/share/dict/french, 20. grep -x takes the classes;
# the variables need grep -P (back references and look-ahead), so the set is
# one grep -P expression, the patterns' branches reset to group 1 each.
set -eu
build=${1:-build}
words=${2:-/usr/share/dict/french}
runs=${3:-20}
tool=$(cd "$build/bin" && pwd)/gridfill-lists
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" import --dir "$work" "$words" > /dev/null 2>&1 || true
"$tool" export --dir "$work" > "$work/words.txt"
echo "$(wc -l < "$work/words.txt") words in $(ls "$work" | grep -c LETTER) lists from $words"

# @ and # as the manual page lists them, in UTF-8.
V='[AEIOUüéâäàåêëèïîìÄÅÉæÆôöòûùÖÜáíóú]'
C='[B-DF-HJ-NP-TV-ZÇçÿƒñÑß]'
patterns=('1221' '12321' '1*1' '*11*22*' '12345' '#@#@#@' '@#*#@' '1@2@1' '##@@##' '*@@@*' '[a-e]#@1*1' '123123')
regexes=('(.)((?!\1).)\2\1' '(.)((?!\1).)((?!\1|\2).)\2\1' '(.).*\1' '.*(.)\1.*((?!\1).)\2.*'
         '(?!.*(.).*\1).{5}' "$C$V$C$V$C$V" "$V$C.*$C$V" "(.)$V((?!\\1).)$V\\1" "$C$C$V$V$C$C"
         ".*$V$V$V.*" "[A-E]$C$V(.).*\\1" '(.)((?!\1).)((?!\1|\2).)\1\2\3')

for i in "${!patterns[@]}"; do
  ours=$("$tool" find --dir "$work" "${patterns[$i]}" || true)
  theirs=$(grep -xP "${regexes[$i]}" "$work/words.txt" || true)
  if [ "$ours" != "$theirs" ]; then
    echo "DIFFERENT: ${patterns[$i]} against grep -xP '${regexes[$i]}'" >&2
    exit 1
  fi
  printf '%-12s %6d words, as grep -xP %s\n' "${patterns[$i]}" "$(printf '%s' "$ours" | grep -c .)" "${regexes[$i]}"
done
all="(?|$(IFS='|'; echo "${regexes[*]}"))"

TIMEFORMAT='%U %S'
ours_total=0
theirs_total=0
for ((run = 0; run < runs; run++)); do
  # Into a file: GNU grep writing to /dev/null stops at the first match.
  t=$( { time "$tool" find --dir "$work" "${patterns[@]}" > "$work/out"; } 2>&1 )
  ours_total=$(echo "$ours_total + ${t% *} + ${t#* }" | bc)
  t=$( { time grep -xP "$all" "$work/words.txt" > "$work/out"; } 2>&1 )
  theirs_total=$(echo "$theirs_total + ${t% *} + ${t#* }" | bc)
done
echo "cpu seconds over $runs runs of the whole set: gridfill-lists find $ours_total, grep -xP $theirs_total"
