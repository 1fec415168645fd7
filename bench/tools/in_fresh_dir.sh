#!/bin/sh
# in_fresh_dir.sh COMMAND [ARG]...: runs COMMAND with every argument {}
# replaced by a new empty directory (under $TMPDIR, else /tmp), which is
# removed afterwards; the command's output is dropped and its status kept.
# Import writes lists, so each timed run must start from none.
dir=$(mktemp -d "${TMPDIR:-/tmp}/fresh.XXXXXX") || exit 1
for arg in "$@"; do
    shift
    if [ "$arg" = "{}" ]; then set -- "$@" "$dir"; else set -- "$@" "$arg"; fi
done
"$@" >/dev/null 2>&1
status=$?
rm -rf "$dir"
exit $status
