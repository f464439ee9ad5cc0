// read_floor FILE: reads FILE as the load benchmark's floor does (one read()
// loop into fresh memory with huge pages advised) and exits: 0 when the file
// was read whole. The floor of `anvara --info` as a whole process.
#include <cstdio>

#include "BareRead.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_floor FILE\n");
        return 2;
    }
    return BareReadIntoHugePages(argv[1]) ? 0 : 1;
}
