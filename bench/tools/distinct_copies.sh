#!/bin/sh
# distinct_copies.sh N FILE: N copies of a word list, copy k with every
# letter a-z moved k places on (a rotation), so that each copy holds new
# words of the same lengths and letters: an input whose distinct words grow
# with its size, for the import's memory per distinct word.
n=$1
file=$2
k=0
while [ "$k" -lt "$n" ]; do
    from=abcdefghijklmnopqrstuvwxyz
    to=$(printf '%s%s' "$from" "$from" | cut -c$((k % 26 + 1))-$((k % 26 + 26)))
    tr "$from" "$to" < "$file"
    k=$((k + 1))
done
