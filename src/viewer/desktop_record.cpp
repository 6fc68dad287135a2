/*
 * Turns a desktop record and an input focus into one line of space-separated text and back.
 * Writing is a single snprintf in a fixed order. Reading copies the text, splits the copy into an
 * exact number of words, checks each number against its range, and only then fills the caller's
 * record. The enum, the range table and the format string share one field order, so a field added
 * to one must go to the same place in the others.
 */
#include "desktop_record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Its text begins with this, so that another program's property of the
// record's name is told apart.
const char *const publishedTag = "ravelinth-desktop-mode-1";

// The record's fields after its tag, PID and host, in the order
// formatDesktopRecord gives them, each with the values it may take.
enum {
    // Each value is a row of fieldRange and, with 3 added for the tag, PID and host, the index of
    // a word: fieldMode is 2, so the mode is word 5.
    fieldRandr,
    fieldCrtc,
    fieldMode,
    fieldCrtcX,
    fieldCrtcY,
    fieldRotation,
    fieldScreenWidth,
    fieldScreenHeight,
    fieldScreenWidthMm,
    fieldScreenHeightMm,
    fieldDotClock,
    fieldHDisplay,
    fieldHSyncStart,
    fieldHSyncEnd,
    fieldHTotal,
    fieldHSkew,
    fieldVDisplay,
    fieldVSyncStart,
    fieldVSyncEnd,
    fieldVTotal,
    fieldFlags,
    fieldViewportX,
    fieldViewportY,
    fieldCount
};
const long maxId = 0x1fffffffL;  // X resource IDs have 29 bits
const long maxShort = 0xffffL;
const long maxInt = 0x7fffffffL;
// One row per field in the enum's order. The bounds fit the record's types, so the casts in
// parseDesktopRecord lose nothing.
const struct {
    long low, high;
} fieldRange[fieldCount] = {
    {0, 1},        {0, maxId},    {0, maxId},    {-32768, 32767}, {-32768, 32767}, {0, maxShort},
    {0, 32767},    {0, 32767},    {0, maxInt},   {0, maxInt},     {0, maxInt},     {0, maxShort},
    {0, maxShort}, {0, maxShort}, {0, maxShort}, {0, maxShort},   {0, maxShort},   {0, maxShort},
    {0, maxShort}, {0, maxShort}, {0, maxInt},   {-32768, 32767}, {-32768, 32767},
};
// X's RevertToNone, RevertToPointerRoot and RevertToParent.
const long maxRevert = 2;

// One whole decimal number in [low, high]; false where the word is not one.
bool numberIn(const char *word, long low, long high, long *value)
{
    // strtol reports overflow through errno and does not clear it on success. Where long has 32
    // bits, an overflow returns maxInt itself, which the range check alone would accept.
    errno = 0;
    char *end = nullptr;
    const long number = strtol(word, &end, 10);
    if (errno != 0 || end == word || *end != '\0' || number < low || number > high)
        return false;
    *value = number;
    return true;
}

// The text split at single spaces into exactly count words; false where it
// has more or fewer, or an empty one.
bool splitWords(char *text, char **words, int count)
{
    // The words point into text, whose spaces become NULs, so text must outlive them. With count
    // 2, "7 2" gives "7" and "2"; "7  2" fails on its empty second word.
    int found = 0;
    for (char *word = text; word; ++found) {
        char *space = strchr(word, ' ');
        if (space)
            *space = '\0';
        // Tested before the store, so a surplus word is never written past the end of words.
        if (found == count || *word == '\0')
            return false;
        words[found] = word;
        word = space ? space + 1 : nullptr;
    }
    return found == count;
}

}  // namespace

// Position, rotation, screen size and viewport are not compared either, so equal timings do not
// mean equal records.
bool sameTimings(const DesktopRecord &a, const DesktopRecord &b)
{
    const ModeTimings &x = a.line, &y = b.line;
    return a.dotClock == b.dotClock && x.hdisplay == y.hdisplay && x.hsyncstart == y.hsyncstart &&
           x.hsyncend == y.hsyncend && x.htotal == y.htotal && x.hskew == y.hskew &&
           x.vdisplay == y.vdisplay && x.vsyncstart == y.vsyncstart && x.vsyncend == y.vsyncend &&
           x.vtotal == y.vtotal && x.flags == y.flags;
}

size_t formatDesktopRecord(const DesktopRecord &r, long guardian, const char *host, char *text,
                           size_t size)
{
    // The host is one word of the line: a space in it, or no host at all, would upset the word
    // count on reading.
    if (*host == '\0' || strlen(host) >= desktopHostSize || strchr(host, ' '))
        return 0;
    const ModeTimings &l = r.line;
    const int length =
        snprintf(text, size,
                 "%s %ld %s %d %lu %lu %d %d %u %d %d %d %d %d %u %u %u %u %u %u %u %u %u %u %d %d",
                 publishedTag, guardian, host, int(r.randr), r.crtc, r.mode, r.crtcX, r.crtcY,
                 r.rotation, r.screenWidth, r.screenHeight, r.screenWidthMm, r.screenHeightMm,
                 r.dotClock, l.hdisplay, l.hsyncstart, l.hsyncend, l.htotal, l.hskew, l.vdisplay,
                 l.vsyncstart, l.vsyncend, l.vtotal, l.flags, r.viewportX, r.viewportY);
    // snprintf returns the length the whole text needs, without its NUL: with a size of 512, 511
    // fits and 512 was cut.
    return length > 0 && size_t(length) < size ? size_t(length) : 0;
}

bool parseDesktopRecord(const char *text, size_t count, DesktopRecord *r, long *guardian,
                        char *host)
{
    char copy[desktopRecordSize];
    // One byte is kept for the NUL added below. A NUL among the bytes would end the string early
    // and hide what follows it.
    if (count == 0 || count >= sizeof copy || memchr(text, '\0', count))
        return false;
    memcpy(copy, text, count);
    copy[count] = '\0';
    char *words[3 + fieldCount];
    long f[fieldCount];
    if (!splitWords(copy, words, 3 + fieldCount) || strcmp(words[0], publishedTag) != 0 ||
        !numberIn(words[1], 1, maxInt, guardian) || strlen(words[2]) >= desktopHostSize)
        return false;
    for (int i = 0; i < fieldCount; ++i)
        if (!numberIn(words[3 + i], fieldRange[i].low, fieldRange[i].high, &f[i]))
            return false;
    // The record and host are written only once every field has passed; guardian may already be
    // set when a later field fails. The length check above means the host is not cut here.
    snprintf(host, desktopHostSize, "%s", words[2]);
    r->randr = f[fieldRandr] != 0;
    r->crtc = (unsigned long)f[fieldCrtc];
    r->mode = (unsigned long)f[fieldMode];
    r->crtcX = int(f[fieldCrtcX]);
    r->crtcY = int(f[fieldCrtcY]);
    r->rotation = unsigned(f[fieldRotation]);
    r->screenWidth = int(f[fieldScreenWidth]);
    r->screenHeight = int(f[fieldScreenHeight]);
    r->screenWidthMm = int(f[fieldScreenWidthMm]);
    r->screenHeightMm = int(f[fieldScreenHeightMm]);
    r->dotClock = int(f[fieldDotClock]);
    r->line.hdisplay = (unsigned short)f[fieldHDisplay];
    r->line.hsyncstart = (unsigned short)f[fieldHSyncStart];
    r->line.hsyncend = (unsigned short)f[fieldHSyncEnd];
    r->line.htotal = (unsigned short)f[fieldHTotal];
    r->line.hskew = (unsigned short)f[fieldHSkew];
    r->line.vdisplay = (unsigned short)f[fieldVDisplay];
    r->line.vsyncstart = (unsigned short)f[fieldVSyncStart];
    r->line.vsyncend = (unsigned short)f[fieldVSyncEnd];
    r->line.vtotal = (unsigned short)f[fieldVTotal];
    r->line.flags = unsigned(f[fieldFlags]);
    r->viewportX = int(f[fieldViewportX]);
    r->viewportY = int(f[fieldViewportY]);
    return true;
}

size_t formatDesktopFocus(unsigned long window, int revert, char *text, size_t size)
{
    const int length = snprintf(text, size, "%lu %d", window, revert);
    return length > 0 && size_t(length) < size ? size_t(length) : 0;
}

bool parseDesktopFocus(const char *text, unsigned long *window, int *revert)
{
    char copy[64], *words[2];
    long w = 0, r = 0;
    // A text of 64 characters or more is refused, not cut to a shorter one that might still parse.
    // Both numbers go to locals first, so a failure leaves the caller's values alone.
    if (snprintf(copy, sizeof copy, "%s", text) >= int(sizeof copy) ||
        !splitWords(copy, words, 2) || !numberIn(words[0], 0, maxId, &w) ||
        !numberIn(words[1], 0, maxRevert, &r))
        return false;
    *window = (unsigned long)w;
    *revert = int(r);
    return true;
}
