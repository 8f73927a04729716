// Screenshots of the battle test scene with the generated run-time package and the
// default database of the program folder, at twice the frame's size as the game window shows them:
//   runtime_scenes_screenshot [program folder] [output folder] [troop ID]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "BattleTestScene.h"
#include "DataBase.h"
#include "GameMaterials.h"
#include "VudError.h"

namespace {
// Tries bmp, then png, then xyz under rtp/folder/name and returns the first path that exists. The
// result is empty when none exists.
std::string findMaterial(const QString& rtp, const std::string& folder, const std::string& name)
{
    for (const char* ext : {"bmp", "png", "xyz"}) {
        const QString path = QStringLiteral("%1/%2/%3.%4")
                                 .arg(rtp, QString::fromStdString(folder),
                                      QString::fromStdString(name), QLatin1String(ext));
        if (QFileInfo::exists(path))
            return path.toStdString();
    }
    return {};
}

bool save(TScene& scene, const QString& file)
{
    // The frame is written at twice its size; the result is both printed and returned.
    const bool ok = SaveCanvasPng(scene.Frame().Scaled(2), file.toStdString());
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Without arguments it uses the build-time program folder, the docs screenshots folder and
    // troop 2.
    const QString program = args.size() > 1 ? args[1] : QStringLiteral(TF_PROGRAM_DIR);
    const QString out =
        args.size() > 2 ? args[2] : QStringLiteral(TF_SOURCE_DIR "/docs/screenshots");
    const int troop = args.size() > 3 ? args[3].toInt() : 2;
    const QString rtp = program + QStringLiteral("/RTP");
    auto resolve = [rtp](const std::string& folder, const std::string& name) {
        return findMaterial(rtp, folder, name);
    };

    SetLenientMode(true);
    TVudDataBase db;
    db.LoadFromFile(QFile::encodeName(program + QStringLiteral("/TFPLAY.ldb.dat")).toStdString());

    TBattleTestScene battle(db, troop, resolve);
    // Troop 999 is used for the picture of a troop that does not exist.
    TBattleTestScene unknown(db, 999, resolve);
    bool ok = save(battle, out + QStringLiteral("/runtime-battle-test.png"));
    // The second save runs even when the first one failed; either failure makes the exit code 1.
    ok = save(unknown, out + QStringLiteral("/runtime-battle-unknown-troop.png")) && ok;
    return ok ? 0 : 1;
}
