// "Crear juego para navegador" in the pack dialog: the folder it writes, the messages naming a
// damaged map (nothing written) and missing materials, and the button without a browser run time.
#include "ProjectPackFixture.h"

#include "DataBase.h"
#include "GameBundle.h"
#include "LD_Map.h"
#include "LD_System.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjPack.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {
// Adds a small browser run time to the program folder; the page contains a @GAME_TITLE@
// placeholder so the test can check that the title is filled in.
class PackWebTest : public PackTest {
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        // PackTest::SetUp may skip the test when installer files are missing; returning here
        // avoids writing into a skipped sandbox.
        if (IsSkipped())
            return;
        WriteFile("program/web/TFPLAY.js", "js");
        WriteFile("program/web/TFPLAY.wasm", "wasm");
        WriteFile("program/web/index.html", "<title>@GAME_TITLE@</title>");
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& s : messages.fake.shown)
            t << s.text;
        return t;
    }
    // Replaces the folder chooser with one that returns "browser" and clicks the button only if it
    // is enabled; the button is returned, possibly null, for the caller to check.
    QPushButton* clickWeb(TFormProjectPack& dialog)
    {
        dialog.show();
        dialog.ChooseWebFolder = [this] { return Path("browser"); };
        auto* button = dialog.findChild<QPushButton*>("ButtonWeb");
        if (button && button->isEnabled())
            button->click();
        return button;
    }
    ScopedMessageService messages;
};

// Lists the paths in a game.data bundle; an unreadable file gives an empty list, and a bundle that
// fails to parse gives its error text as the only entry, so the contains checks fail with that
// error printed.
QStringList bundleNames(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    std::vector<TBundleFile> files;
    std::string error;
    if (!ReadGameBundle(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()),
                        files, error))
        return {QString::fromStdString(error)};
    QStringList names;
    for (const TBundleFile& b : files)
        names << QString::fromStdString(b.Path);
    return names;
}
} // namespace

TEST_F(PackWebTest, WritesTheGameWithWhatItUsesOfTheRuntimePackageAndListsWhatIsMissing)
{
    MakeRuntimePackage();
    {
        TVudDataBase db;
        db.LoadFromFile(ToStoragePath(project + "TFPLAY.ldb"));
        db.System().SystemName = "frame"; // only in the package
        db.SaveToFile(ToStoragePath(project + "TFPLAY.ldb"));
        TVudMap map;
        map.LoadFromFileStrict(ToStoragePath(project + "Map0001.lmu"));
        // "nadie" has no file in the project or the package, so it should be the only missing
        // material reported.
        map.Events.Obtain(1)->Pages.Obtain(1)->CharSetName = "nadie"; // nobody has it
        map.SaveToFile(ToStoragePath(project + "Map0001.lmu"));
    }
    TFormProjectPack dialog(nullptr, project);
    QPushButton* button = clickWeb(dialog);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Crear juego para navegador"));
    EXPECT_TRUE(button->isEnabled());

    // A single warning box means the game was written and the missing material is listed at the
    // same time.
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(texts()[0], QStringLiteral("Juego para navegador creado en %1.\nFalta 1 material:\n"
                                         "CharSet/nadie")
                              .arg(Path("browser")));
    // QStringList sorts case-sensitively, so "TFPLAY.js" and "TFPLAY.wasm" come before "game.data"
    // and "index.html".
    EXPECT_EQ(FileNames(Path("browser")),
              QStringList({"TFPLAY.js", "TFPLAY.wasm", "game.data", "index.html"}));
    QFile page(Path("browser/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The placeholder is replaced with the project's title, "Mi Juego".
    EXPECT_EQ(page.readAll(), QByteArray("<title>Mi Juego</title>"));
    const QStringList names = bundleNames(Path("browser/game.data"));
    for (const char* name : {"TFPLAY.ldb", "TFPLAY.lmt", "Map0001.lmu", "CharSet/hero.png",
                             "Music/theme.mid", "System/frame.png"})
        EXPECT_TRUE(names.contains(name)) << name << ": " << names.join(' ').toStdString();
    // notes.txt is not part of the game, so the bundle leaves it out, as the disk archive does.
    EXPECT_FALSE(names.contains("notes.txt"));
    EXPECT_TRUE(dialog.isEnabled());
}

TEST_F(PackWebTest, ADamagedMapOrAFolderOfOtherFilesStopsItNamedAndNothingIsWritten)
{
    // A folder that holds something else is refused, untouched.
    WriteFile("browser/mine.txt", "mine");
    {
        // The dialog is destroyed when the block ends, before the second dialog is created.
        TFormProjectPack dialog(nullptr, project);
        clickWeb(dialog);
    }
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("no es un juego para navegador")))
        << texts()[0].toStdString();
    // The refused folder still holds only the user's file.
    EXPECT_EQ(FileNames(Path("browser")), QStringList({"mine.txt"}));

    QDir(Path("browser")).removeRecursively();
    messages.fake.shown.clear();
    // Overwriting the map with text makes loading it fail, so the error must name this file.
    WriteFile("projects/Game/Map0001.lmu", "not a map");
    TFormProjectPack dialog(nullptr, project);
    clickWeb(dialog);
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(texts()[0].contains(Path("projects/Game/Map0001.lmu"))) << texts()[0].toStdString();
    EXPECT_TRUE(texts()[0].endsWith(QStringLiteral("No se creó el juego para navegador.")));
    // Nothing is written: neither the target folder nor any staging folder with ".web" in its name
    // in the sandbox root.
    EXPECT_FALSE(QFileInfo::exists(Path("browser")));
    // Nor a staging folder beside it.
    for (const QString& n :
         QDir(Path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(n.contains(".web")) << n.toStdString();
}

TEST_F(PackWebTest, WithoutTheBrowserRunTimeTheButtonIsDisabledAndSaysWhy)
{
    // Removing one of the three run-time files is enough to disable the button.
    QFile::remove(Path("program/web/TFPLAY.wasm"));
    TFormProjectPack dialog(nullptr, project);
    QPushButton* button = clickWeb(dialog);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(),
              QStringLiteral("La carpeta del programa no tiene el juego para navegador (web)."));
    // A disabled button gives its reason in the tooltip and shows no message box.
    EXPECT_TRUE(messages.fake.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("browser")));
}
