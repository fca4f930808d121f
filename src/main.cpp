#include "program.h"

int main(int argc, char **argv)
{
    return tvilloMain(argc, argv);
}
