#include "x_errors.h"

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}
