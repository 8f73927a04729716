// What Setup's start dialog is given and what its folder chooser accepts: the stored options and
// folder, well-formed paths, the drive checks and the offer to make a missing folder.
#include "InstallerFixture.h"

#include "InstallPath.h"
#include "PlainIni.h"
#include "SetupMain.h"

#include <QDir>
#include <QFileInfo>

// ctest picks the installer tests by this prefix.
using test_installer_Dialogs = InstallerTest;

TEST_F(test_installer_Dialogs, StartDialogShowsTheGameAndTheStoredOptions)
{
    struct Case {
        TInstallOptions stored;
        const char* applicationPath; // the editor's program folder; nullptr: none stored
    };
    // A fresh home gets the games folder in it, and so does a machine with the editor: its
    // program folder is no place for a player's games.
    const std::string base = S(Home()) + "/Juegos/";
    const Case cases[] = {
        {{true, false}, nullptr},
        {{false, true}, "/opt/Taleforge Studio"},
        {{false, false}, "/usr/lib/taleforge/"},
    };
    for (const Case& c : cases) {
        WriteInstallOptions(c.stored);
        if (c.applicationPath)
            WritePlainRegistryString(TPlainHive::User, kEditorKeyPath, "ApplicationPath",
                                     c.applicationPath);
        std::optional<TStartChoices> offered;
        messages.shown.clear();
        // Cancel on the start dialog: nothing is done, nothing is said.
        EXPECT_FALSE(
            RunInstallation({"MiJuego", "Mi Gran Juego", 0}, TF_PROGRAM_DIR, messages, drives,
                            [&](const TStartChoices& initial) -> std::optional<TStartChoices> {
                                offered = initial;
                                return std::nullopt;
                            }));
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(offered->BasePath, base);
        EXPECT_EQ(offered->RegisterProgram, c.stored.RegisterProgram);
        EXPECT_EQ(offered->PrepareUninstall, c.stored.PrepareUninstall);
        EXPECT_TRUE(messages.shown.empty());
    }
    // Offered, not made: the chooser asks before it makes it.
    EXPECT_FALSE(QFileInfo::exists(Home() + "/Juegos"));
}

TEST_F(test_installer_Dialogs, FolderChooserEnablesOkOnlyForAbsolutePaths)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false},    {"/", false},        {"/a", false},         {"/ab", true},
        {"abc", false}, {"juegos/x", false}, {"/home/juegos", true}};
    for (const auto& [text, enabled] : cases) {
        EXPECT_EQ(WellFormedInstallPath(text), enabled) << text;
        TFolderDialog chooser(S(Path("")), 1280, 800);
        chooser.SetEditText(text);
        EXPECT_EQ(chooser.ButtonOk->Enabled, enabled) << text;
        // A path the button refuses is refused without a word.
        if (!enabled) {
            EXPECT_FALSE(AcceptInstallPath(text, messages, drives).has_value()) << text;
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(test_installer_Dialogs, FolderChooserChecksTheDriveAndOffersToCreate)
{
    drives.AddDrive(S(Path("floppy")), FakeDrives::Kind::Floppy);
    drives.AddDrive(S(Path("cdrom")), FakeDrives::Kind::CdRom);
    drives.AddDrive(S(Path("usb")), FakeDrives::Kind::Fixed, false);
    drives.AddDrive(S(Path("gone")), FakeDrives::Kind::Fixed);
    for (const char* root : {"floppy", "cdrom", "usb"})
        QDir().mkpath(Path(root));
    WriteFile(Path("archivo"), "a file where a folder is wanted");
    QDir().mkpath(Path("existe"));
    struct Case {
        QString text;
        std::deque<TSetupAnswer> answers;
        QStringList shown;
        QString accepted; // empty: the chooser stays open
    };
    const QString noAccess = "No se puede acceder a la ruta especificada.";
    const QString create = "La carpeta no existe. ¿Desea crearla?";
    const Case cases[] = {
        {Path("existe"), {}, {}, Path("existe/")},
        {Path("existe/../existe/"), {}, {}, Path("existe/")},
        {Path("nueva/sub"), {TSetupAnswer::Yes}, {create}, Path("nueva/sub/")},
        {Path("rechazada"), {TSetupAnswer::No}, {create}, ""},
        {Path("archivo/sub"), {TSetupAnswer::Yes}, {create, "No se ha creado la carpeta."}, ""},
        {Path("floppy/juegos"), {}, {noAccess}, ""},
        {Path("cdrom"), {}, {noAccess}, ""},
        {Path("gone/juegos"), {}, {noAccess}, ""},
        {Path("usb/juegos"), {}, {"No está listo el dispositivo."}, ""},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        messages.answers = c.answers;
        const std::optional<std::string> accepted = AcceptInstallPath(S(c.text), messages, drives);
        EXPECT_EQ(messages.Texts(), c.shown) << c.text.toStdString();
        EXPECT_EQ(Q(accepted.value_or("")), c.accepted) << c.text.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("rechazada")));
}

// The drive questions of a real machine: the temporary folder is on a ready disk that is
// neither a floppy nor a CD, and a path that does not exist yet belongs to its nearest folder.
TEST_F(test_installer_Dialogs, SystemDrivesAnswerForThisMachine)
{
    const TSystemDrives system;
    const std::string missing = S(Path("no/existe/aun"));
    EXPECT_TRUE(system.IsReady(missing));
    EXPECT_FALSE(system.IsFloppy(missing));
    EXPECT_FALSE(system.IsCdRom(missing));
    const std::string root = system.DriveRoot(missing);
    EXPECT_TRUE(QFileInfo(Q(root)).isDir()) << root;
    EXPECT_EQ(root, system.DriveRoot(S(Path(""))));
    EXPECT_EQ(system.DriveRoot("/"), "/");
}
