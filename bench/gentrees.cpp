// Makes one benchmark tree: gentrees ROOT FILES FOLDERS BYTES
#include "trees.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ROOT FILES FOLDERS BYTES\n", argv[0]);
        return 2;
    }
    return bench::makeTree(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                           std::atoll(argv[4])) ? 0 : 1;
}
