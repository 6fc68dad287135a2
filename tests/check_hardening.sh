#!/bin/sh
# Checks that an executable carries the release build's hardening: PIE, full
# RELRO (read-only relocations, bound at start), the stack protector and
# fortified libc calls. Usage: check_hardening.sh EXECUTABLE
set -u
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
exit $failed
