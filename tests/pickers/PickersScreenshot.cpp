// Not a test: pickers filled from the generated run-time package, saved as pictures (run under
// Xvfb):
//   pickers_screenshot <output folder>
#include "ScreenshotRun.h"
#include "SelBackdrop.h"
#include "SelBattle.h"
#include "SelChar.h"
#include "SelChipSet.h"
#include "SelFace.h"
#include "SelGameOver.h"
#include "SelMonster.h"
#include "SelMovie.h"
#include "SelPanorama.h"
#include "SelPicture.h"
#include "SelSystem.h"
#include "SelTitle.h"

#include <QDir>
#include <QFile>

int main(int argc, char** argv)
{
    // The run is given the output folder on the command line; each Save result is folded into ok,
    // so any false one gives exit code 1.
    TScreenshotRun run(argc, argv);

    bool ok = true;
    TFormSelFace face;
    face.SetMaterialName(QStringLiteral("CarasHeroes"));
    // With four face cells to a row, cell 5 is the second cell of the second row, so a framed cell
    // other than the first shows.
    face.SetCellIndex(5);
    ok &= run.Save(face, QStringLiteral("pickers-face.png"));

    TFormSelChar chars;
    // The row text with its package suffix is accepted as the name.
    chars.SetMaterialName(QStringLiteral("Heroes <RTP>"));
    chars.SetCellIndex(2);
    ok &= run.Save(chars, QStringLiteral("pickers-char.png"));

    TFormSelMonster monster;
    monster.SetMaterialName(QStringLiteral("Dragon"));
    monster.SetHue(0);
    ok &= run.Save(monster, QStringLiteral("pickers-monster.png"));

    TFormSelSystem system;
    system.SetMaterialName(QStringLiteral("Sistema"));
    system.SetWallpaper(0);
    // This checks the first wallpaper option and the second font option.
    system.SetMessageFont(1);
    ok &= run.Save(system, QStringLiteral("pickers-system.png"));

    // The rest with the first file of their folder.
    TFormSelBattle battle;
    ok &= run.Save(battle, QStringLiteral("pickers-battle.png"));
    TFormSelBackdrop backdrop;
    ok &= run.Save(backdrop, QStringLiteral("pickers-backdrop.png"));
    TFormSelPanorama panorama;
    ok &= run.Save(panorama, QStringLiteral("pickers-panorama.png"));
    TFormSelPicture picture;
    picture.SetMaterialName(QStringLiteral("Mapamundi"));
    ok &= run.Save(picture, QStringLiteral("pickers-picture.png"));
    TFormSelChipSet chipSet;
    ok &= run.Save(chipSet, QStringLiteral("pickers-chipset.png"));
    TFormSelTitle title;
    ok &= run.Save(title, QStringLiteral("pickers-title.png"));
    TFormSelGameOver gameOver;
    ok &= run.Save(gameOver, QStringLiteral("pickers-gameover.png"));
    // The package has no movies: a project of our own lends a few names.
    QDir(run.Project()).mkpath(QStringLiteral("Movie"));
    // Empty files are enough, because the movie picker lists names and shows no preview.
    for (const char* name : {"Apertura.avi", "Batalla final.mpg", "Despedida.avi", "Viaje.mpg"}) {
        QFile file(run.Project() + QStringLiteral("/Movie/") + QLatin1String(name));
        // Each file that cannot be created makes ok false.
        ok &= file.open(QIODevice::WriteOnly);
    }
    // This comes after the files are written, so the movie picker made next finds them.
    run.UseProject();
    TFormSelMovie movie;
    // Despedida is one of the four names just written, so its row is the one selected.
    movie.SetMaterialName(QStringLiteral("Despedida"));
    ok &= run.Save(movie, QStringLiteral("pickers-movie.png"));
    return ok ? 0 : 1;
}
