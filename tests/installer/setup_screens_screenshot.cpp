// Saves Setup's screens on the player controls as the window shows them at 1280 x 800: the
// start dialog over the background, the folder chooser over both, the copy progress.
//   setup_screens_screenshot <output folder>
#include "SetupScreens.h"

#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const fs::path out = argc > 1 ? argv[1] : ".";
    const int w = 1280, h = 800;
    TCanvas background(w, h);
    DrawSetupBackground(background);

    TStartDialog start("La Cueva del Dragón", "LaCuevaDelDragon",
                       {"/home/jugador/Juegos/", true, true}, w, h);
    TCanvas frame = background;
    start.Dialog().Draw(frame);
    bool ok = SaveCanvasPng(frame, out / "setup-start.png");

    // The chooser opens on the games folder of a small sample home, made in the current folder
    // and removed at the end.
    const fs::path home = fs::current_path() / "sample-home" / "jugador";
    for (const char* sub : {"Documentos", "Descargas", "Juegos/Otro juego", "Musica"})
        fs::create_directories(home / sub);
    TFolderDialog chooser((home / "Juegos").string(), w, h);
    TCanvas chooserFrame = frame;
    chooser.Dialog().Draw(chooserFrame);
    ok = SaveCanvasPng(chooserFrame, out / "setup-install-path.png") && ok;
    fs::remove_all(home.parent_path());

    TProgressDialog progress(w, h);
    progress.SetValue(400);
    TCanvas progressFrame = background;
    progress.Dialog().Draw(progressFrame);
    ok = SaveCanvasPng(progressFrame, out / "setup-progress.png") && ok;
    return ok ? 0 : 1;
}
