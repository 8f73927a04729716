// Setup's installation core and its installation run, end to end with our archiver.
#include "InstallerFixture.h"

#include "FolderTree.h"
#include "IniFile.h"
#include "InstallPlaces.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SetupCore.h"
#include "SetupMain.h"
#include "Sweeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <filesystem>

namespace {
// The final messages the scripted sink records: the first after a finished install, the second
// after a stopped one.
const QString kInstalled = QStringLiteral("Instalación completada.");
const QString kInterrupted = QStringLiteral("Instalación interrumpida.");

TInputEvent key(TKey k)
{
    TInputEvent e;
    e.Kind = TInputEvent::TKind::KeyDown;
    e.Key = k;
    return e;
}

struct DesktopCheck {
    int exitCode;
    QString output;
};

// Runs desktop-file-validate on one file, waiting up to 20 seconds, and returns its exit code with
// stdout and stderr joined, so a warning that still exits 0 is caught by the empty-output check.
DesktopCheck validateDesktopFile(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("desktop-file-validate"), {path});
    p.waitForFinished(20000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}
} // namespace

// Adds a keyboard-driven run of Setup's installation, plus helpers that read Setup.ini and build
// installers on the fixture's shared messages and drives.
class SetupInstall : public InstallerTest {
protected:
    // Runs Setup's installation with the real start dialog answered from the keyboard: the
    // options set as given, the base path from the folder chooser, then Start.
    bool RunSetup(const QString& disk, const TSetupSettings& settings, const QString& base,
                  TInstallOptions options)
    {
        // The first callback plays the player on the real start dialog; the second sets
        // ShortcutPauseMs to zero on the installer so that making shortcuts does not wait.
        return RunInstallation(
            settings, S(disk), messages, drives,
            [&](const TStartChoices& initial) -> std::optional<TStartChoices> {
                TStartDialog start(settings.GameTitle, settings.ProjectName, initial, 1280, 800);
                std::optional<bool> go;
                start.OnDone = [&](bool answer) { go = answer; };
                start.ChooseFolder = [&](const std::string&) {
                    return std::optional<std::string>(S(base));
                };
                start.Dialog().SetFocus(start.PathBox);
                // Enter on the focused path box calls ChooseFolder, which puts base into the
                // choices.
                start.Dialog().Handle(key(TKey::Enter));
                for (TCheckBox* check : {start.CheckRegisterProgram, start.CheckPrepareUninstall}) {
                    const bool wanted = check == start.CheckRegisterProgram
                                            ? options.RegisterProgram
                                            : options.PrepareUninstall;
                    start.Dialog().SetFocus(check);
                    // Space toggles a box, so it is pressed only when the state the dialog was
                    // given differs from the wanted one; pressing it every time would flip a
                    // stored option instead.
                    if (check->Checked != wanted)
                        start.Dialog().Handle(key(TKey::Space));
                }
                start.Dialog().SetFocus(start.ButtonStart);
                start.Dialog().Handle(key(TKey::Enter));
                // go stays empty if Enter never reached OnDone and is false for a cancel; both end
                // the run as a cancelled start dialog does.
                if (!go || !*go)
                    return std::nullopt;
                return start.Choices();
            },
            [](TSetupInstaller& installer) { installer.ShortcutPauseMs = 0; });
    }

    // A failed read counts as a test failure, but empty settings are still returned so the caller
    // can go on.
    TSetupSettings Settings(const QString& disk)
    {
        const auto s = ReadSetupSettings(S(disk + "/Setup.ini"));
        EXPECT_TRUE(s.has_value());
        return s.value_or(TSetupSettings{});
    }

    // An installer as Setup makes one, talking to the scripted messages and drives.
    TSetupInstaller Installer(const TSetupSettings& settings, const QString& disk, TUnlhaFn unlha)
    {
        return TSetupInstaller(settings, S(disk), unlha, messages, drives);
    }
};

// ctest picks the installer tests by this prefix.
using test_installer_Setup = SetupInstall;

TEST_F(test_installer_Setup, WithBothOptionsThenSweeperRemovesEverythingButOtherGames)
{
    // The title holds a colon and question marks, which the shortcut file name turns into
    // underscores while Name= keeps them.
    const QString project = MakeProject(Path("projects"), "Mi Aventura");
    const QString disk = MakeDisk(project, QStringLiteral("La Aventura: ¿Quién?"));
    const QString base = Path("Mis Juegos/");
    const QString game = base + "Mi Aventura/";
    const QString apps = Q(ApplicationsFolder());
    // Another game's shortcut in the same menu folder.
    WriteFile(apps + "/Taleforge Studio/Juegos/Otro.desktop", "[Desktop Entry]\n");

    ASSERT_TRUE(RunSetup(disk, Settings(disk), base, {true, true}));
    EXPECT_EQ(messages.Texts(), QStringList{kInstalled});

    // The game folder holds exactly the packed files, and the run time can be started.
    QStringList expected = PlayableTree(project) + QStringList{"TFPLAY.ind"};
    expected.sort();
    EXPECT_EQ(Tree(game), expected);
    EXPECT_EQ(ReadFile(game + "Map0001.lmu"), ReadFile(project + "/Map0001.lmu"));
    EXPECT_EQ(ReadFile(game + "CharSet/Heroe.png"), ReadFile(project + "/CharSet/Heroe.png"));
    EXPECT_TRUE(QFileInfo(game + "TFPLAY.exe").isExecutable());
    EXPECT_EQ(QProcess::execute(game + "TFPLAY.exe", {}), 0);

    // The options were remembered.
    const TInstallOptions stored = ReadInstallOptions();
    EXPECT_TRUE(stored.RegisterProgram);
    EXPECT_TRUE(stored.PrepareUninstall);

    // The shortcut: cleaned file name, valid entry, the game's program and folder.
    const QString shortcutName = "Taleforge Studio/Juegos/La Aventura_ ¿Quién_.desktop";
    const QString desktop = apps + '/' + shortcutName;
    ASSERT_TRUE(QFileInfo(desktop).isFile());
    const DesktopCheck check = validateDesktopFile(desktop);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.trimmed().isEmpty()) << check.output.toStdString();
    const QString entry = QString::fromUtf8(ReadFile(desktop));
    EXPECT_TRUE(entry.contains("Name=La Aventura: ¿Quién?\n"));
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"%1TFPLAY.exe\"\n").arg(game)));
    // Path= carries the folder without its trailing slash, because cleanPath drops it, while Exec
    // keeps the slash before TFPLAY.exe.
    EXPECT_TRUE(entry.contains(QStringLiteral("Path=%1\n").arg(QDir::cleanPath(game))));

    // The record and the uninstall entry.
    const QString key =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Taleforge Studio Mi Aventura";
    // The record is an INI file whose Install Data section holds the title, the uninstall key and
    // the shortcut name.
    const IniFile record(game + "TFPLAY.ind");
    EXPECT_EQ(record.ReadString("Install Data", "Title", ""), "La Aventura: ¿Quién?");
    EXPECT_EQ(record.ReadString("Install Data", "UninstallKeyName", ""), key);
    EXPECT_EQ(record.ReadString("Install Data", "ShortcutName", ""), shortcutName);
    // The uninstaller goes into .local/bin under the fixture's home, and UninstallString quotes
    // both that path and the record path.
    const QString sweeper = Home() + "/.local/bin/sweeper.exe";
    const RegistryStore entryKey(RegistryStore::Hive::Machine, key);
    EXPECT_EQ(entryKey.ReadString("DisplayName"), "Taleforge Studio - La Aventura: ¿Quién?");
    EXPECT_EQ(entryKey.ReadString("DisplayIcon"), game + "TFPLAY.exe");
    EXPECT_EQ(entryKey.ReadString("UninstallString"),
              QStringLiteral("\"%1\" \"%2TFPLAY.ind\"").arg(sweeper, game));

    // The uninstaller is the embedded Sweeper, dated like Setup.
    EXPECT_EQ(ReadFile(sweeper), ReadFile(TF_SWEEPER_PROGRAM));
    EXPECT_TRUE(QFileInfo(sweeper).isExecutable());
    // The installer gives the uninstaller the modification time of the running program, which here
    // is the test binary.
    EXPECT_EQ(QFileInfo(sweeper).lastModified(),
              QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
    EXPECT_FALSE(QFileInfo::exists(Q(TSetupStaging::WorkFolder())));

    // Beside the shortcut, the menu entry that uninstalls the game.
    const QString uninstallName =
        "Taleforge Studio/Juegos/Desinstalar La Aventura_ ¿Quién_.desktop";
    EXPECT_EQ(record.ReadString("Install Data", "UninstallShortcutName", ""), uninstallName);
    const QString uninstallEntry = apps + '/' + uninstallName;
    ASSERT_TRUE(QFileInfo(uninstallEntry).isFile());
    const DesktopCheck uninstallCheck = validateDesktopFile(uninstallEntry);
    EXPECT_EQ(uninstallCheck.exitCode, 0) << uninstallCheck.output.toStdString();
    const QString uninstallText = QString::fromUtf8(ReadFile(uninstallEntry));
    EXPECT_TRUE(uninstallText.contains("Name=Desinstalar La Aventura: ¿Quién?\n"))
        << uninstallText.toStdString();
    EXPECT_TRUE(
        uninstallText.contains(QStringLiteral("Exec=\"%1\" \"%2TFPLAY.ind\"\n").arg(sweeper, game)))
        << uninstallText.toStdString();

    // Uninstall with the record: the game, its shortcut and its key go; the other game stays.
    QString asked;
    EXPECT_EQ(SweeperRun({(game + "TFPLAY.ind").toStdString()},
                         [&](const std::string&, const std::string& text) {
                             asked = QString::fromStdString(text);
                             return true;
                         }),
              0);
    EXPECT_EQ(asked, "Are you sure you want to uninstall La Aventura: ¿Quién??");
    EXPECT_FALSE(QFileInfo::exists(game));
    EXPECT_TRUE(QFileInfo::exists(base));
    EXPECT_FALSE(QFileInfo::exists(desktop));
    EXPECT_TRUE(QFileInfo::exists(apps + "/Taleforge Studio/Juegos/Otro.desktop"));
    EXPECT_FALSE(QFileInfo::exists(uninstallEntry));
    EXPECT_FALSE(QFileInfo::exists(entryKey.FilePath()));
    EXPECT_TRUE(QFileInfo::exists(sweeper)); // the uninstaller does not delete itself

    // Alone in the menu and the uninstall list, nothing of the game is left there, folders
    // included.
    ASSERT_TRUE(QFile::remove(apps + "/Taleforge Studio/Juegos/Otro.desktop"));
    ASSERT_TRUE(RunSetup(disk, Settings(disk), base, {true, true}));
    EXPECT_EQ(SweeperRun({(game + "TFPLAY.ind").toStdString()},
                         [](const std::string&, const std::string&) { return true; }),
              0);
    EXPECT_FALSE(QFileInfo::exists(apps + "/Taleforge Studio"));
    EXPECT_TRUE(QFileInfo::exists(apps));
    const QString machine = RegistryStore::Root(RegistryStore::Hive::Machine);
    // The whole machine hive must be empty, so the parents of the uninstall key go too; the
    // listing is printed if it is not.
    EXPECT_TRUE(QDir(machine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << QDir(machine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

TEST_F(test_installer_Setup, WithoutOptionsOnlyTheGameFiles)
{
    const QString project = MakeProject(Path("projects"), "Sólo Ñandú");
    const QString disk = MakeDisk(project, "Sólo");
    // The stored true, true must be overwritten by the false, false chosen in the dialog, as the
    // later reads check.
    WriteInstallOptions({true, true});
    // An editor running beside Setup keeps its work copies in TF_WORK.
    WriteFile(Q(TSetupStaging::WorkFolder()) + "/Map0001.lmu", "work copy");
    ASSERT_TRUE(RunSetup(disk, Settings(disk), Path("Juegos"), {false, false}));
    EXPECT_EQ(ReadFile(Q(TSetupStaging::WorkFolder()) + "/Map0001.lmu"), "work copy");
    EXPECT_FALSE(QFileInfo::exists(Q(TSetupStaging::WorkFolder()) + "/GameDisk"));
    EXPECT_EQ(messages.Texts(), QStringList{kInstalled});
    // Without the uninstall option no TFPLAY.ind is written, so the tree equals exactly the
    // project's playable files.
    EXPECT_EQ(Tree(Path("Juegos/Sólo Ñandú")), PlayableTree(project));
    EXPECT_FALSE(ReadInstallOptions().RegisterProgram);
    EXPECT_FALSE(ReadInstallOptions().PrepareUninstall);
    EXPECT_FALSE(QFileInfo::exists(Q(ApplicationsFolder()) + "/Taleforge Studio"));
    EXPECT_FALSE(QFileInfo::exists(Home() + "/.local/bin/sweeper.exe"));
    // No uninstall values were written under the game's key.
    EXPECT_TRUE(RegistryStore(RegistryStore::Hive::Machine,
                              Q(kUninstallKeyPrefix) + "Taleforge Studio Sólo Ñandú")
                    .ValueNames()
                    .isEmpty());
}

TEST_F(test_installer_Setup, ShortcutNameIsRecordedOnlyWithAShortcut)
{
    const QString project = MakeProject(Path("projects"), "Juego");
    const QString disk = MakeDisk(project, "Juego");
    // With the uninstall option but no shortcut, the record is written with the title but without
    // ShortcutName.
    ASSERT_TRUE(RunSetup(disk, Settings(disk), Path("Juegos"), {false, true}));
    const IniFile record(Path("Juegos/Juego/TFPLAY.ind"));
    EXPECT_EQ(record.ReadString("Install Data", "Title", ""), "Juego");
    EXPECT_FALSE(record.ValueExists("Install Data", "ShortcutName"));

    // A shortcut without the uninstall option leaves no record at all.
    ASSERT_TRUE(DeleteFolderTree(Path("Juegos")));
    ASSERT_TRUE(RunSetup(disk, Settings(disk), Path("Juegos"), {true, false}));
    EXPECT_FALSE(QFileInfo::exists(Path("Juegos/Juego/TFPLAY.ind")));
    EXPECT_TRUE(
        QFileInfo::exists(Q(ApplicationsFolder()) + "/Taleforge Studio/Juegos/Juego.desktop"));
}

TEST_F(test_installer_Setup, ThreeFloppyVolumesAskForDisksTwoAndThreeOnly)
{
    const QString project = MakeProject(Path("projects"), "Disquetes");
    const QString disk = MakeDisk(project, "Disquetes", 3);
    // Only the first disk is in the drive; the others wait aside until the player swaps.
    QDir().mkpath(Path("aside"));
    // Volumes 2 and 3 are moved aside so that the first prompts find them missing.
    for (const char* v : {"/Disquetes.002", "/Disquetes.003"})
        ASSERT_TRUE(QFile::rename(disk + v, Path("aside") + v));
    // The disk folder is declared a floppy in the scripted drives, as a real set of disks would
    // be.
    drives.AddDrive(S(disk), FakeDrives::Kind::Floppy);
    int prompts = 0;
    // Runs for each shown message: the prompt for disk 2 puts that volume back at once, while disk
    // 3 comes back only on the third prompt overall, so its first prompt finds it still missing
    // and is shown again.
    messages.onShow = [&](const std::string& text) {
        ++prompts;
        if (text.rfind("Introduce el disco 2", 0) == 0) {
            QFile::rename(Path("aside/Disquetes.002"), disk + "/Disquetes.002");
        } else if (text.rfind("Introduce el disco 3", 0) == 0 && prompts == 3) {
            QFile::rename(Path("aside/Disquetes.003"), disk + "/Disquetes.003");
        }
        // The first prompt for disk 3 is answered before the disk is in.
    };
    TSetupInstaller installer = Installer(Settings(disk), disk, Unlha());
    // Install is called directly with default options, without the start dialog.
    EXPECT_TRUE(installer.Install(S(Path("Juegos")), {}));
    EXPECT_EQ(messages.Texts(), (QStringList{"Introduce el disco 2 en al unidad.",
                                             "Introduce el disco 3 en al unidad.",
                                             "Introduce el disco 3 en al unidad.", kInstalled}));
    // Every volume went through the copy progress.
    EXPECT_GT(messages.lastTotal, 0u);
    EXPECT_EQ(messages.lastDone, messages.lastTotal);
    // One progress run per volume, three in all; lastDone equal to lastTotal shows that the last
    // run reached its end.
    EXPECT_EQ(messages.progressEnds, 3);
    EXPECT_EQ(Tree(Path("Juegos/Disquetes")), PlayableTree(project));
}

TEST_F(test_installer_Setup, VolumeFailuresInterrupt)
{
    const QString project = MakeProject(Path("projects"), "Vol");
    const QString disk = MakeDisk(project, "Vol", 2);
    TSetupInstaller installer = Installer(Settings(disk), disk, Unlha());

    // Cancel at the prompt for disk 2.
    messages.answers = {TSetupAnswer::Cancel};
    EXPECT_FALSE(installer.Install(S(Path("Juegos")), {}));
    EXPECT_EQ(messages.Texts(), (QStringList{"Introduce el disco 2 en al unidad.", kInterrupted}));
    EXPECT_FALSE(QFileInfo::exists(Path("Juegos/Vol")));
    // The waiting cursor from the start to the end, whatever the end was.
    EXPECT_EQ(messages.busy, (std::vector<bool>{true, false}));
    EXPECT_FALSE(QFileInfo::exists(Q(installer.StagingFolder())));

    // The first volume missing: its own message first.
    messages.shown.clear();
    // The same installer again with the first volume deleted: the failure to open it is reported
    // with its full path before the interruption message, and no disk prompt appears.
    QFile::remove(disk + "/Vol.001");
    EXPECT_FALSE(installer.Install(S(Path("Juegos")), {}));
    EXPECT_EQ(messages.Texts(),
              (QStringList{QStringLiteral("No se puede abrir el archivo %1/Vol.001.").arg(disk),
                           kInterrupted}));
}

TEST_F(test_installer_Setup, BrokenArchiveInterruptsAndLeavesNoStaging)
{
    const QString project = MakeProject(Path("projects"), "Roto");
    const QString disk = MakeDisk(project, "Roto");
    // Cutting the archive in half makes unpacking fail partway.
    QByteArray data = ReadFile(disk + "/Roto.lzh");
    data.truncate(data.size() / 2);
    WriteFile(disk + "/Roto.lzh", data);
    TSetupInstaller installer = Installer(Settings(disk), disk, Unlha());
    // Even with both options asked for, a failed unpack writes no uninstaller and leaves no
    // staging folder.
    EXPECT_FALSE(installer.Install(S(Path("Juegos")), {true, true}));
    EXPECT_EQ(messages.Texts(), QStringList{kInterrupted});
    EXPECT_FALSE(QFileInfo::exists(Q(installer.StagingFolder())));
    EXPECT_FALSE(QFileInfo::exists(Home() + "/.local/bin/sweeper.exe"));
}

TEST_F(test_installer_Setup, SettingsFileWithoutTitleOrNameEndsSilently)
{
    struct Case {
        QByteArray ini;
        bool installs;
    };
    // A missing GameTitle, a missing ProjectName or a section other than Setup gives no settings;
    // the last case shows that section and key names match regardless of case.
    const Case cases[] = {
        {"[Setup]\r\nProjectName=Juego\r\nDiskNumber=0\r\n", false},
        {"[Setup]\r\nGameTitle=Juego\r\n", false},
        {"[Otro]\r\nProjectName=Juego\r\nGameTitle=Juego\r\n", false},
        {"[setup]\r\nprojectname=Juego\r\ngametitle=El Juego\r\n", true},
    };
    for (const Case& c : cases) {
        WriteFile(Path("d/Setup.ini"), c.ini);
        EXPECT_EQ(ReadSetupSettings(S(Path("d/Setup.ini"))).has_value(), c.installs)
            << c.ini.constData();
    }
    EXPECT_EQ(SetupIniPath("/disco/Setup.exe"), "/disco/Setup.ini");
    // Only the last extension is replaced, so Setup.exe.dat becomes Setup.exe.ini, and a name
    // without an extension gets .ini appended.
    EXPECT_EQ(SetupIniPath("/bin/Setup.exe.dat"), "/bin/Setup.exe.ini");
    EXPECT_EQ(SetupIniPath("/disco/Setup"), "/disco/Setup.ini");

    // The real program: no window, no message, nothing written, exit code 0.
    const QString disk = Path("silent");
    QDir().mkpath(disk);
    QFile::copy(TF_SETUP_PROGRAM, disk + "/Setup.exe");
    // The first case's settings lack GameTitle, so the real program must end without doing
    // anything.
    WriteFile(disk + "/Setup.ini", cases[0].ini);
    // Fonts and the display may leave a cache and a runtime folder behind; anything else would be
    // Setup's doing.
    auto outsideCache = [&] {
        // Lists everything under the fixture root except the two places fonts and the display may
        // write, for a before-and-after comparison.
        QStringList t = Tree(Path(""));
        t.removeIf([](const QString& e) {
            return e.startsWith("home/.cache/") || e.startsWith("home/tmp/runtime-");
        });
        return t;
    };
    const QStringList before = outsideCache();
    QProcess setup;
    setup.start(disk + "/Setup.exe", {});
    ASSERT_TRUE(setup.waitForFinished(20000));
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.exitCode(), 0);
    // Any file Setup created, such as stored options or a game folder, would show up here as a
    // difference.
    EXPECT_EQ(outsideCache(), before);
}

TEST_F(test_installer_Setup, WithoutADisplayTheProgramSaysSoAndEnds)
{
    const QString project = MakeProject(Path("projects"), "Juego");
    const QString disk = MakeDisk(project, "Juego");
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both display variables are removed so that no window system can be reached.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    setup.setProcessEnvironment(env);
    setup.start(disk + "/Setup.exe", {});
    ASSERT_TRUE(setup.waitForFinished(20000));
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(setup.readAllStandardError()),
              "Setup: No se puede abrir la pantalla.\n");
    EXPECT_FALSE(QFileInfo::exists(Home() + "/Taleforge"));
}

TEST_F(test_installer_Setup, UninstallEntryValuesReadBackInTheEditorToo)
{
    // Separators, quotes, backslashes, control characters, a control character followed by a
    // digit, non-ASCII text and the empty string must all round-trip between the plain writer, the
    // plain reader and the RegistryStore reader.
    const std::string key = kUninstallKeyPrefix + "Taleforge Studio Raro";
    const char* values[] = {"Taleforge Studio - La Aventura: ¿Quién?",
                            "a;b,c=d",
                            " espacios ",
                            "comillas \"x\"",
                            "barra \\ invertida",
                            "tab\tlínea\nfin",
                            "\0012 control y cifra", // a control character, then a digit
                            "@arroba",
                            "\"/ruta con espacios/sweeper.exe\" \"/juego/TFPLAY.ind\"",
                            "€ ñ ☃",
                            ""};
    for (const char* value : values) {
        ASSERT_TRUE(WritePlainRegistryString(TPlainHive::Machine, key, "DisplayName", value))
            << value;
        // A second value in the same key shows that rewriting DisplayName leaves its neighbour
        // alone.
        ASSERT_TRUE(WritePlainRegistryString(TPlainHive::Machine, key, "Other", "kept"));
        EXPECT_EQ(S(RegistryStore(RegistryStore::Hive::Machine, Q(key)).ReadString("DisplayName")),
                  value);
        EXPECT_EQ(ReadPlainRegistryString(TPlainHive::Machine, key, "DisplayName").value_or("-"),
                  value);
        EXPECT_EQ(S(RegistryStore(RegistryStore::Hive::Machine, Q(key)).ReadString("Other")),
                  "kept");
    }
    // The editor's own values in its key stay when Setup stores its options.
    RegistryStore editor(RegistryStore::Hive::User, "Software\\Halvane\\Taleforge");
    editor.WriteString("ApplicationPath", "/juegos; mios/");
    WriteInstallOptions({true, false});
    EXPECT_EQ(editor.ReadString("ApplicationPath"), "/juegos; mios/");
    // The defaults passed to ReadBool are the opposite of the expected values, so a pass shows
    // that both values were really written.
    EXPECT_TRUE(editor.ReadBool("RegisterProgramOption", false));
    EXPECT_FALSE(editor.ReadBool("PrepareUninstallOption", true));
    // The default base path stays the Juegos folder in the home directory even though
    // ApplicationPath is set.
    EXPECT_EQ(DefaultInstallBasePath(), S(Home()) + "/Juegos/");
}

TEST_F(test_installer_Setup, BadProjectNamesAreRefusedBeforeAnythingIsWritten)
{
    // Dot names, slashes of either kind, an absolute path, a drive prefix, quotes, tab, newline,
    // DEL and the wildcard characters are each refused as a project name.
    const char* bad[] = {"..",       ".",         "../Fuera",    "a/b",  "a\\b", "/tmp/x", "C:",
                         "Juego\"x", "tab\there", "line\nbreak", "\x7f", "a*b",  "a?b",    "a|b"};
    for (const char* name : bad) {
        TSetupSettings s{name, "Juego", 0};
        EXPECT_FALSE(CheckSetupSettings(s).empty()) << name;
    }
    for (const char* name : {"Juego", "Mi Juego", "Juego_2", "Ñandú"}) {
        TSetupSettings s{name, "Juego", 0};
        EXPECT_TRUE(CheckSetupSettings(s).empty()) << name;
    }
    // DiskNumber is range-checked too: 1000 and -1 are refused.
    EXPECT_FALSE(CheckSetupSettings({"Juego", "Juego", 1000}).empty());
    EXPECT_FALSE(CheckSetupSettings({"Juego", "Juego", -1}).empty());

    // The installer itself refuses too, whoever calls it.
    const QString project = MakeProject(Path("projects"), "Juego");
    const QString disk = MakeDisk(project, "Juego");
    const QStringList before = Tree(Path(""));
    // TSetupInstaller checks the settings itself, so a bad name passed straight to it fails before
    // any game file is written.
    TSetupInstaller installer = Installer({"..", "Juego", 0}, disk, Unlha());
    EXPECT_FALSE(installer.Install(S(Path("Juegos/Dentro")), {true, true}));
    EXPECT_EQ(messages.Texts(),
              (QStringList{"La ruta de instalación no es válida.", kInterrupted}));
    QStringList after = Tree(Path(""));
    // Storing the install options creates the user registry file and its folders; those entries
    // are the only change that is tolerated.
    after.removeAll("home/.config/Taleforge/");
    after.removeAll("home/.config/Taleforge/registry/");
    after.removeAll("home/.config/Taleforge/registry/user/");
    after.removeAll("home/.config/Taleforge/registry/user/Software/");
    after.removeAll("home/.config/Taleforge/registry/user/Software/Halvane/");
    after.removeAll("home/.config/Taleforge/registry/user/Software/Halvane/Taleforge.ini");
    EXPECT_EQ(after, before);
}

TEST_F(test_installer_Setup, MissingOrInvalidArchiverIsToldBeforeClosing)
{
    struct Case {
        QString folder;
        QString message;
    };
    // An empty folder and TF_NOUNLHA_FOLDER give the two archiver errors, the first for a missing
    // library and the second for one that is not valid.
    const Case cases[] = {
        {Path("empty"), "No se puede abrir el archivo UNLHA32.DLL."},
        {TF_NOUNLHA_FOLDER, "El archivo UNLHA32.DLL no es válido."},
    };
    for (const Case& c : cases) {
        QDir().mkpath(c.folder);
        messages.shown.clear();
        try {
            // Construction throws ESetupError when the library fails, so reaching the next line
            // means it loaded.
            TArchiverLibrary lib(S(c.folder));
            ADD_FAILURE() << "loaded from " << c.folder.toStdString();
        } catch (const ESetupError& e) {
            EXPECT_EQ(Q(e.Message), c.message);
        }
        bool asked = false;
        // RunInstallation checks the archiver before the start dialog, so the callback is never
        // called and the library error is the only message.
        EXPECT_FALSE(RunInstallation({"Juego", "Juego", 0}, S(c.folder), messages, drives,
                                     [&](const TStartChoices&) -> std::optional<TStartChoices> {
                                         asked = true;
                                         return TStartChoices{};
                                     }));
        EXPECT_FALSE(asked);
        EXPECT_EQ(messages.Texts(), QStringList{c.message});
    }
}

TEST_F(test_installer_Setup, UninstallerIsWrittenOnlyWhenSetupIsNewer)
{
    const QString setup = Path("Setup.exe");
    WriteFile(setup, "setup");
    // Setup's date is ten days back with the current millisecond count taken off, which puts it on
    // a whole second so that the later equality checks on modification times can hold.
    const QDateTime setupDate = QDateTime::currentDateTime().addDays(-10).addMSecs(
        -QDateTime::currentDateTime().time().msec());
    {
        QFile f(setup);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(setupDate, QFileDevice::FileModificationTime));
    }
    const QString target = Home() + "/.local/bin/sweeper.exe";
    // The embedded uninstaller bytes, compared with the written file to tell whether it was
    // replaced.
    const QByteArray sweeper(SweeperProgram().data(), qsizetype(SweeperProgram().size()));
    struct Case {
        const char* what;
        int existingAgeDays; // relative to Setup; 0 = no file
        bool replaced;
    };
    const Case cases[] = {
        {"missing", 0, true}, {"older", -5, true}, {"same date", 1000, false}, {"newer", 3, false}};
    for (const Case& c : cases) {
        QFile::remove(target);
        if (c.existingAgeDays != 0) {
            WriteFile(target, "someone else's");
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // 1000 selects Setup's own date instead of an offset, which gives the same-date case.
            f.setFileTime(c.existingAgeDays == 1000 ? setupDate
                                                    : setupDate.addDays(c.existingAgeDays),
                          QFileDevice::FileModificationTime);
        }
        TSetupInstaller installer = Installer({"Juego", "Juego", 0}, Path("disk"), nullptr);
        installer.SetupProgramFile = S(setup);
        // The target path is returned even when the existing file is kept.
        EXPECT_EQ(Q(installer.WriteUninstaller()), target);
        EXPECT_EQ(ReadFile(target) == sweeper, c.replaced) << c.what;
        if (c.replaced) {
            EXPECT_EQ(QFileInfo(target).lastModified(), setupDate) << c.what;
        }
    }
    EXPECT_GT(sweeper.size(), 1000);
    EXPECT_EQ(sweeper, ReadFile(TF_SWEEPER_PROGRAM));
}

TEST_F(test_installer_Setup, DesktopEntriesValidateForAwkwardTitlesAndFolders)
{
    struct Case {
        QString title;
        QString folder;
        QString fileName;
    };
    const Case cases[] = {
        {"Normal", "/juegos/Normal/", "Normal"},
        {"../../etc/passwd", "/juegos/a b/", "_.._etc_passwd"},
        {"...", "/juegos/x/", "Proyecto"},
        {"Tabla\tcon\x01"
         "control",
         "/juegos/100% $HOME `x` \\/", "Tabla_con_control"},
        {"Comillas \"dobles\" y 'simples'", "/juegos/q/", "Comillas _dobles_ y 'simples'"},
    };
    for (const Case& c : cases) {
        // ../../etc/passwd becomes .._.._etc_passwd with its slashes turned into underscores, and
        // its leading dots are dropped, leaving _.._etc_passwd; ... is only dots, so the fallback
        // Proyecto is used; tab, \x01 and double quotes each become an underscore.
        EXPECT_EQ(Q(TitleAsFileName(S(c.title), "Proyecto")), c.fileName) << c.title.toStdString();
        const QString file = Path("entries/") + c.fileName + ".desktop";
        WriteFile(file, QByteArray::fromStdString(DesktopEntry(S(c.title), S(c.folder))));
        const DesktopCheck check = validateDesktopFile(file);
        EXPECT_EQ(check.exitCode, 0) << c.title.toStdString() << check.output.toStdString();
    }
    // The program path survives the desktop entry's quoting.
    const QString entry = Q(DesktopEntry("x", "/juegos/100% $HOME `x` \\/"));
    EXPECT_TRUE(entry.contains(R"(Exec="/juegos/100%% \\$HOME \\`x\\` \\\\/TFPLAY.exe")"))
        << entry.toStdString();
}

// Disk 1 of a floppy set carries the installer set and a 640000-byte volume; a 1.44 MB disk
// holds 1457664 bytes of files.
TEST(test_installer_DiskSet, InstallerSetAndFirstVolumeFitOnOneFloppy)
{
#ifndef NDEBUG
    GTEST_SKIP() << "debug builds keep their debug information";
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "sanitized programs are several times their real size";
#endif
#endif
    qint64 bytes = 640000 + 512; // the volume and Setup.ini
    // Adds the sizes of the three installer files that share disk 1 with the first volume; a
    // missing one fails the test before the sum is checked.
    for (const char* name : {"Setup.exe.dat", "UNLHA32.DLL", "UNLHA32.TXT"}) {
        const QFileInfo file(QStringLiteral(TF_PROGRAM_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(file.exists()) << name;
        bytes += file.size();
    }
    EXPECT_LE(bytes, 1457664);
}
