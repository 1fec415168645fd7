#!/bin/sh
# Bytes sent to the terminal per step of a fixed key script: wordkeep (and
# an older wordkeep, when given) beside vi doing the same edit.
#   tools/byte_counts.sh [BUILD_DIR] [OLD_WORDKEEP]
# BUILD_DIR defaults to build (it must hold bin/pty_byte_count, made with
# the tests). TERM types: xterm-256color and tmux-256color.
set -eu
build=${1:-build}
old=${2:-}
counter=$(cd "$build/bin" && pwd)/pty_byte_count
wordkeep=$(cd "$build/bin" && pwd)/wordkeep
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The editor: open a new 5-letter list, type HOUSE (the fifth letter wraps
# to a new word), type M on it, then the arrows (Up refuses the incomplete
# word, so Down is held back; Right clears the message).
cat > "$work/wordkeep.script" <<'KEYS'
open list 5	5\r
letter h	h
letter o	o
letter u	u
letter s	s
letter e (wraps)	e
letter m	m
Up	\e[A
Down	\e[B
Right	\e[C
Left	\e[D
Right	\e[C
KEYS
# vi: the same letters typed over a word (R), then the arrows.
cat > "$work/vi.script" <<'KEYS'
overtype (R)	R
letter h	h
letter o	o
letter u	u
letter s	s
letter e	e
leave overtype	\e
Up	\eOA
Down	\eOB
Right	\eOC
Left	\eOD
Right	\eOC
KEYS

run_wordkeep() {  # program term
    dir=$(mktemp -d "$work/lists.XXXX")
    (cd "$dir" && "$counter" --term "$2" "$work/wordkeep.script" -- "$1")
}

for term in xterm-256color tmux-256color; do
    echo "== TERM=$term"
    run_wordkeep "$wordkeep" "$term" > "$work/new"
    set -- "$work/new"
    header="wordkeep"
    if [ -n "$old" ]; then
        run_wordkeep "$old" "$term" > "$work/old"
        set -- "$work/old" "$@"
        header="before  $header"
    fi
    if command -v vi >/dev/null 2>&1; then
        printf 'AAAAA\nBBBBB\nCCCCC\n' > "$work/words.txt"
        "$counter" --term "$term" --quiet 600 "$work/vi.script" -- vi -u NONE "$work/words.txt" > "$work/vi"
        header="$header  |  vi -u NONE"
        echo "$header"
        # Both scripts have the same number of steps, side by side.
        paste "$@" "$work/vi"
    else
        echo "$header"
        paste "$@"
    fi
done
