// Closing an X connection beside another thread's X work.
#ifndef RAVELINTH_X_CLOSE_LOCK_H
#define RAVELINTH_X_CLOSE_LOCK_H

// XCloseDisplay runs the close hooks the libraries put on the connection
// (RandR's, XShm's and XRender's, cairo's), and these free their records of
// it from lists that the same libraries search, with a cache read without
// their lock, for every other connection's next request: the question's box
// closing while the main thread placed and made the picture window has
// corrupted the heap. A thread of ours that closes a connection while
// another may be doing such X work holds this across the close, and the
// thread doing that work holds it meanwhile.
void lockXCloses();
void unlockXCloses();

#endif
