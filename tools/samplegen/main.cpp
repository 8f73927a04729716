// samplegen: writes the sample game's project files into a folder.
//   samplegen FOLDER
#include "SampleGame.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Uso: samplegen CARPETA\n");
        return 1;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        WriteSampleGame(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "samplegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
