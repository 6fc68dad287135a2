#include "x_errors.h"

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

IgnoredXErrors::IgnoredXErrors() : before(XSetErrorHandler(ignoreXError)) {}

IgnoredXErrors::~IgnoredXErrors()
{
    XSetErrorHandler(before);
}
