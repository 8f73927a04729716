// sweeper.exe: started from the uninstall entry with the path of the game's TFPLAY.ind.
#include "Sweeper.h"
#include "SweeperQuestion.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // No argument: only the usage line, which needs no display.
    return SweeperRun(args, AskOnScreen);
}
