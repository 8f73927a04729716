// Not a test: writes the automated-play fixture game as a project folder and its input file,
// for the checks that play it with the real run times.
//   fixture_project FOLDER INPUT-FILE
#include "AtomicFile.h"
#include "FixtureGame.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fixture_project FOLDER INPUT-FILE\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        TTestGame g;
        MakeFixtureGame(g);
        WriteFixtureProject(g, argv[1]);
        SaveFileAtomic(argv[2], std::span(reinterpret_cast<const uint8_t*>(kFixtureInput),
                                          std::strlen(kFixtureInput)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fixture_project: %s\n", e.what());
        return 1;
    }
    return 0;
}
