// Sweeper: removes what the install record describes, and refuses records that point elsewhere.
#include "InstallerFixture.h"

#include "IniFile.h"
#include "InstallPlaces.h"
#include "RegistryStore.h"
#include "Sweeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
// The uninstall key every installed record names here, built on kUninstallKeyPrefix so it passes
// the sweeper's key check; the refusal cases below replace it to show which keys fail.
const QString kKey = Q(kUninstallKeyPrefix) + "Taleforge Studio Juego";

// Writes the three entries of an "Install Data" record; a null QString (such as QString()) leaves
// that entry out, which is how tests build a record with no title or no shortcut.
void writeRecord(const QString& path, const QString& title, const QString& key,
                 const QString& shortcut)
{
    IniFile record(path);
    if (!title.isNull())
        record.WriteString("Install Data", "Title", title);
    if (!key.isNull())
        record.WriteString("Install Data", "UninstallKeyName", key);
    if (!shortcut.isNull())
        record.WriteString("Install Data", "ShortcutName", shortcut);
}
} // namespace

// Each test installs into the fixture's temporary places, runs the sweeper in-process through Run,
// and checks which confirmation was asked and what is left on disk and in the store.
class SweeperTest : public InstallerTest {
protected:
    // An installed game "Juego" in <tmp>/Juegos with its shortcut and key.
    QString Install()
    {
        // The game folder sits one level below "Juegos" so the tests can check that removal stops
        // at the game's own folder and keeps its parent.
        const QString game = Path("Juegos/Juego");
        WriteFile(game + "/TFPLAY.exe", "x");
        WriteFile(game + "/Music/Tema.mid", "x");
        // An empty subfolder, so removal has to take folders that hold no files as well.
        QDir().mkpath(game + "/Movie");
        WriteFile(Q(ApplicationsFolder()) + "/Taleforge Studio/Juegos/Juego.desktop",
                  "[Desktop Entry]\n");
        RegistryStore(RegistryStore::Hive::Machine, kKey).WriteString("DisplayName", "Juego");
        // The shortcut is stored relative to the applications folder; the refusal cases change
        // this value to absolute, climbing or linked paths.
        writeRecord(game + "/TFPLAY.ind", "Juego", kKey, "Taleforge Studio/Juegos/Juego.desktop");
        return game;
    }
    // Each question the sweeper asks is logged as "caption | text" and answered with `answer`, so
    // a test can see exactly what was asked and choose yes or no.
    int Run(const QStringList& args)
    {
        std::vector<std::string> plain;
        for (const QString& a : args)
            plain.push_back(a.toStdString());
        return SweeperRun(plain, [this](const std::string& caption, const std::string& text) {
            questions << QString::fromStdString(caption + " | " + text);
            return answer;
        });
    }
    QStringList questions;
    // True means every confirmation is accepted; set it to false before Run to decline.
    bool answer = true;
};

// ctest picks the installer tests by this prefix.
using test_installer_Sweeper = SweeperTest;

TEST_F(test_installer_Sweeper, RemovesGameShortcutFoldersAndKey)
{
    const QString game = Install();
    // Exit status 0 and exactly one question, naming the record's title.
    EXPECT_EQ(Run({game + "/TFPLAY.ind"}), 0);
    EXPECT_EQ(questions, QStringList{"Are you sure you want to uninstall? | "
                                     "Are you sure you want to uninstall Juego?"});
    EXPECT_FALSE(QFileInfo::exists(game));
    // Only the game's folder goes; the "Juegos" folder above it stays.
    EXPECT_TRUE(QFileInfo::exists(Path("Juegos")));
    // Its menu folders were empty afterwards, so they went too; the applications folder stays.
    EXPECT_FALSE(QFileInfo::exists(Q(ApplicationsFolder()) + "/Taleforge Studio"));
    EXPECT_TRUE(QFileInfo::exists(Q(ApplicationsFolder())));
    EXPECT_FALSE(QFileInfo::exists(RegistryStore(RegistryStore::Hive::Machine, kKey).FilePath()));
}

// Declining deletes nothing; a missing argument exits with 2; a record without a title and a
// record that does not exist are both dropped without a question, so the count stays at the one
// from the declined run.
TEST_F(test_installer_Sweeper, NoAnswerNoTitleNoArgumentDeleteNothing)
{
    const QString game = Install();
    answer = false;
    Run({game + "/TFPLAY.ind"});
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Run({}), 2) << "without its argument it only says how it is used";
    QDir().mkpath(Path("Otro"));
    writeRecord(Path("Otro/TFPLAY.ind"), QString(), kKey, "Taleforge Studio/Juegos/Juego.desktop");
    Run({Path("Otro/TFPLAY.ind")});
    Run({Path("nothing/TFPLAY.ind")});
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(game + "/Music/Tema.mid"));
    EXPECT_TRUE(QFileInfo::exists(Path("Otro/TFPLAY.ind")));
    EXPECT_TRUE(
        QFileInfo::exists(Q(ApplicationsFolder()) + "/Taleforge Studio/Juegos/Juego.desktop"));
    EXPECT_TRUE(QFileInfo::exists(RegistryStore(RegistryStore::Hive::Machine, kKey).FilePath()));
}

// Each case must be rejected by ReadSweepPlan with a reason, and Run must then ask nothing and
// touch neither the game, the record, the outside file nor the key.
TEST_F(test_installer_Sweeper, RefusesRecordsThatReachOutsideTheirPlace)
{
    const QString shortcut = "Taleforge Studio/Juegos/Juego.desktop";
    // A link to the home folder inside the temporary tree, so "home through a link" reaches home
    // only once the link is resolved.
    QFile::link(Home(), Path("enlace"));
    QDir().mkpath(Q(ApplicationsFolder()));
    // A folder inside the applications folder that is really a link to "fuera", outside it; a
    // shortcut under it would delete a file elsewhere.
    ASSERT_TRUE(QFile::link(Path("fuera"), Q(ApplicationsFolder()) + "/Enlazada"));
    struct Case {
        const char* what;
        QString record;
        QString key;
        QString shortcut;
    };
    const Case cases[] = {
        {"home folder", Home() + "/TFPLAY.ind", kKey, shortcut},
        {"home through a link", Path("enlace/TFPLAY.ind"), kKey, shortcut},
        {"data folder", Home() + "/.local/share/TFPLAY.ind", kKey, shortcut},
        {"an ancestor of home", Path("TFPLAY.ind"), kKey, shortcut},
        {"not a record", Path("Juegos/Juego/Notas.ini"), kKey, shortcut},
        {"shortcut climbing out", Path("Juegos/Juego/TFPLAY.ind"), kKey,
         "../../../Juegos/Juego/TFPLAY.exe.desktop"},
        {"shortcut with ..", Path("Juegos/Juego/TFPLAY.ind"), kKey,
         "Taleforge Studio/../../x.desktop"},
        {"absolute shortcut", Path("Juegos/Juego/TFPLAY.ind"), kKey, Path("x.desktop")},
        {"not a desktop entry", Path("Juegos/Juego/TFPLAY.ind"), kKey,
         "Taleforge Studio/Juegos/Juego.lnk"},
        {"shortcut through a link", Path("Juegos/Juego/TFPLAY.ind"), kKey, "Enlazada/x.desktop"},
        {"key elsewhere", Path("Juegos/Juego/TFPLAY.ind"), "Software\\Halvane\\Taleforge",
         shortcut},
        {"key climbing out", Path("Juegos/Juego/TFPLAY.ind"),
         Q(kUninstallKeyPrefix) + "..\\..\\Run", shortcut},
        {"bare prefix", Path("Juegos/Juego/TFPLAY.ind"), Q(kUninstallKeyPrefix), shortcut},
    };
    for (const Case& c : cases) {
        // Reinstalled on every pass so each case starts from a complete install.
        Install();
        // Rewritten on every pass so a case that wrongly followed the "Enlazada" link would show
        // up as a missing file.
        WriteFile(Path("fuera/x.desktop"), "outside");
        writeRecord(c.record, "Juego", c.key, c.shortcut);
        std::string why;
        EXPECT_FALSE(ReadSweepPlan(c.record.toStdString(), &why).has_value()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        Run({c.record});
        EXPECT_TRUE(questions.isEmpty()) << c.what;
        EXPECT_TRUE(QFileInfo::exists(c.record)) << c.what;
        EXPECT_TRUE(QFileInfo::exists(Path("Juegos/Juego/TFPLAY.exe"))) << c.what;
        EXPECT_TRUE(QFileInfo::exists(Path("fuera/x.desktop"))) << c.what;
        EXPECT_TRUE(QFileInfo::exists(RegistryStore(RegistryStore::Hive::Machine, kKey).FilePath()))
            << c.what;
        // The record is removed so the next case does not find a record left by this one.
        QFile::remove(c.record);
    }
}

TEST_F(test_installer_Sweeper, LinksInsideTheGameAreRemovedNotFollowed)
{
    const QString game = Install();
    WriteFile(Path("valioso/carta.txt"), "keep");
    // Both a linked folder and a linked file inside the game; removing the game must delete the
    // links and leave their targets.
    QFile::link(Path("valioso"), game + "/Picture");
    QFile::link(Path("valioso/carta.txt"), game + "/carta.txt");
    // Another game keeps the menu folders alive.
    WriteFile(Q(ApplicationsFolder()) + "/Taleforge Studio/Juegos/Otro.desktop",
              "[Desktop Entry]\n");
    // The second desktop entry keeps "Taleforge Studio/Juegos" non-empty, so only Juego.desktop
    // may go.
    Run({game + "/TFPLAY.ind"});
    EXPECT_FALSE(QFileInfo::exists(game));
    EXPECT_EQ(ReadFile(Path("valioso/carta.txt")), "keep");
    EXPECT_FALSE(
        QFileInfo::exists(Q(ApplicationsFolder()) + "/Taleforge Studio/Juegos/Juego.desktop"));
    EXPECT_TRUE(
        QFileInfo::exists(Q(ApplicationsFolder()) + "/Taleforge Studio/Juegos/Otro.desktop"));
}

// Runs the built uninstaller as a separate process: no argument gives the usage text and status 2,
// a record with no title ends with status 0 and says nothing, and a record in the home folder ends
// with status 0 and a refusal.
TEST_F(test_installer_Sweeper, WithoutItsArgumentItSaysHowItIsUsedAndOtherwiseEndsQuietly)
{
    // The built uninstaller, as Setup writes it out: no argument, no title, a refused record.
    const QString sweeper = TF_SWEEPER_PROGRAM;
    writeRecord(Path("a/TFPLAY.ind"), QString(), kKey, QString());
    writeRecord(Home() + "/TFPLAY.ind", "Juego", kKey, QString());
    struct Case {
        QStringList args;
        QString error;
        int status;
    };
    const Case cases[] = {{{}, "usage: sweeper.exe <path of the game's TFPLAY.ind>", 2},
                          {{Path("a/TFPLAY.ind")}, "", 0},
                          {{Home() + "/TFPLAY.ind"}, "sweeper: refusing", 0}};
    for (const Case& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Saying how it is used needs no display.
        if (c.args.isEmpty())
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(name);
        p.setProcessEnvironment(env);
        p.start(sweeper, c.args);
        // Waits up to 20 seconds; a process still running after that fails the case instead of
        // hanging the test run.
        ASSERT_TRUE(p.waitForFinished(20000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.status);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        if (c.error.isEmpty())
            EXPECT_FALSE(err.contains("sweeper")) << err.toStdString();
        else
            EXPECT_TRUE(err.contains(c.error)) << err.toStdString();
    }
    // The refused record in the home folder must survive.
    EXPECT_TRUE(QFileInfo::exists(Home() + "/TFPLAY.ind"));
}

TEST_F(test_installer_Sweeper, WithoutADisplayTheAnswerIsNo)
{
    // The real uninstaller cannot ask: the game stays.
    const QString game = Install();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display the program cannot ask, so it must treat the question as answered no.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(TF_SWEEPER_PROGRAM, {game + "/TFPLAY.ind"});
    ASSERT_TRUE(p.waitForFinished(20000));
    // It still exits with 0, but leaves a "sweeper: " message on standard error and deletes
    // nothing.
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains("sweeper: "));
    EXPECT_TRUE(QFileInfo::exists(game + "/Music/Tema.mid"));
    EXPECT_TRUE(QFileInfo::exists(RegistryStore(RegistryStore::Hive::Machine, kKey).FilePath()));
}
