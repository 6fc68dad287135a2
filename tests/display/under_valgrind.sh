#!/bin/sh
# Runs the viewer under valgrind's memcheck for the display tests. Quiet, so
# that a clean run writes nothing: any invalid read or write, any use of an
# undefined value and any block definitely lost goes to standard error, which
# the tests require to be empty, and turns the exit status into 99.
here=$(cd "$(dirname "$0")" && pwd)
exec valgrind -q --tool=memcheck --error-exitcode=99 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --keep-debuginfo=yes --num-callers=40 \
    --suppressions="$here/valgrind.supp" --log-fd=2 "$@"
