#!/bin/sh
# Runs the sanitizer build's viewer for the display tests, with the leak
# suppressions for the GL and X libraries (lsan.supp).
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# freeglut closes the display at exit and Mesa then unloads its driver before
# the leak check runs, so the driver's blocks would be reported without a
# module name to match. Loading the driver up front keeps it mapped.
for dir in ${LIBGL_DRIVERS_PATH:+$(echo "$LIBGL_DRIVERS_PATH" | tr : ' ')} \
           /usr/lib/"$(uname -m)"-linux-gnu/dri /usr/lib64/dri /usr/lib/dri; do
    if [ -f "$dir/swrast_dri.so" ]; then
        export LD_PRELOAD="$dir/swrast_dri.so${LD_PRELOAD:+:$LD_PRELOAD}"
        break
    fi
done
exec "$@"
