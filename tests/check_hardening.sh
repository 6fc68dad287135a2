#!/bin/sh
# Checks that an executable carries the release build's hardening: PIE, full
# RELRO (read-only relocations, bound at start), the stack protector and
# fortified libc calls; with --without-gl also that it loads no GL or GLUT
# library (the launcher, which shows at most a notice).
# Usage: check_hardening.sh [--without-gl] EXECUTABLE
set -u
withoutGl=0
if [ "$1" = --without-gl ]; then
    withoutGl=1
    shift
fi
binary=$1
failed=0
check() {
    if eval "$2" >/dev/null 2>&1; then
        echo "ok: $1"
    else
        echo "MISSING: $1"
        failed=1
    fi
}
check "position-independent executable" "readelf -hW '$binary' | grep -q 'Type: *DYN'"
check "GNU_RELRO segment" "readelf -lW '$binary' | grep -q GNU_RELRO"
check "immediate binding (-z now)" "readelf -dW '$binary' | grep -Eq 'BIND_NOW|FLAGS_1.*NOW'"
check "stack protector" "nm -D --undefined-only '$binary' | grep -q __stack_chk_fail"
check "fortified libc calls" "nm -D --undefined-only '$binary' | grep -Eq '__[a-z]+_chk'"
if [ $withoutGl = 1 ]; then
    check "no GL or GLUT library needed" \
        "readelf -dW '$binary' | grep NEEDED && ! readelf -dW '$binary' | grep NEEDED | grep -Eq 'lib(glut|GL|GLX|OpenGL)[.]'"
fi
exit $failed
