// Shows the notice with the caption and text it is given and exits 0 once it
// is dismissed, so that a test can look at the box the launcher shows.
#include "message_box.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    tellUser(nullptr, argv[1], argv[2]);
    return 0;
}
