#include "cli/cli.h"
#include "windows/app/program.h"

int main(int argc, char **argv)
{
    // a command runs where no display is: decided before any window toolkit starts
    if (cli::isCommand(argc, argv))
        return cli::run(argc, argv);
    return tvilloMain(argc, argv);
}
