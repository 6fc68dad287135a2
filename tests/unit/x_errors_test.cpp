// The spans in which X errors are ignored, on several threads at once: the
// handler from before them all comes back at the end of the last, whatever
// order they end in. No display is needed: the handler is Xlib's own global.
#include <gtest/gtest.h>

#include <memory>

// After GoogleTest, whose names Xlib's macros (None, Bool) would take.
#include "x_errors.h"

namespace {

int ownHandler(Display *, XErrorEvent *)
{
    return 0;
}

// The handler set now, read by setting it back.
XErrorHandler currentHandler()
{
    const XErrorHandler now = XSetErrorHandler(ownHandler);
    XSetErrorHandler(now);
    return now;
}

TEST(IgnoredXErrors, OverlappingSpansGiveTheFirstHandlerBack)
{
    // Each case: which of two spans ends first (0: the first begun).
    for (int endsFirst : {0, 1}) {
        SCOPED_TRACE(endsFirst == 0 ? "ended crossed" : "ended nested");
        XSetErrorHandler(ownHandler);
        std::unique_ptr<IgnoredXErrors> spans[2];
        spans[0] = std::make_unique<IgnoredXErrors>();
        spans[1] = std::make_unique<IgnoredXErrors>();
        EXPECT_EQ(currentHandler(), ignoreXError);
        spans[endsFirst].reset();
        EXPECT_EQ(currentHandler(), ignoreXError) << "the handler came back while a span was open";
        spans[1 - endsFirst].reset();
        EXPECT_EQ(currentHandler(), ownHandler);
    }
}

}  // namespace
