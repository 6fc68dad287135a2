// One loader under test, built into a program of its own (load_child.cpp),
// so that each load runs in a fresh process with nothing else resident.
#ifndef RAVELINTH_BENCH_CONTENDER_H
#define RAVELINTH_BENCH_CONTENDER_H

#include "bench_picture.h"

// Loads the picture at path (8 or 24 bits) and describes the result in
// view; false when the loader itself reported a failure. option is the
// contender's own command-line option, or null. The whole call is timed;
// the pixels stay allocated until the process ends.
bool loadPicture(const char *path, int bits, const char *option, PixelView *view);

#endif
