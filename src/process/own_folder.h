// Where the running program's own file lies: the folder its companions (the
// viewer beside the launcher, the guardian's libexec folder) are found from.
#ifndef RAVELINTH_OWN_FOLDER_H
#define RAVELINTH_OWN_FOLDER_H

#include <cstddef>

// The folder of the running program's file, without a trailing slash, into
// out (size bytes); false where it cannot be told or does not fit.
bool ownFolder(char *out, size_t size);

#endif
