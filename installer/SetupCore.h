// What Setup does, apart from its windows: read the disk's Setup.ini, load the archiver, fetch
// and join the archive volumes, extract the game, and leave the uninstaller, the install record,
// the uninstall entry and the menu shortcut behind. No Qt: Setup runs on a player's bare desktop.
// Text is UTF-8; folders end with '/'. Messages and drive questions go through SetupPorts.h.
#pragma once
#include "ArchiverLibrary.h"
#include "SetupPorts.h"

#include <optional>
#include <string>
#include <string_view>

// An error that stops the installation, with the message shown to the player.
struct ESetupError {
    std::string Message;
};

struct TSetupSettings {
    std::string ProjectName;
    std::string GameTitle;
    int DiskNumber = 0;
};

// The settings file of `programFile`: its name with the last extension replaced by ".ini".
std::string SetupIniPath(const std::string& programFile);
// Nothing when "ProjectName" or "GameTitle" is missing: Setup then ends without a word.
std::optional<TSetupSettings> ReadSetupSettings(const std::string& iniPath);
// Why the settings cannot be installed (a message for the player), or empty when they can.
std::string CheckSetupSettings(const TSetupSettings& settings);

struct TInstallOptions {
    bool RegisterProgram = false;  // "RegisterProgramOption": the menu shortcut
    bool PrepareUninstall = false; // "PrepareUninstallOption": sweeper, record, uninstall entry
};
// The editor's key in the registry stand-in, where the options and the editor's folder live.
inline constexpr char kEditorKeyPath[] = "Software\\Halvane\\Taleforge";
TInstallOptions ReadInstallOptions();
void WriteInstallOptions(const TInstallOptions& options);
// The games folder in the user's home ("Juegos"), with '/'.
std::string DefaultInstallBasePath();
// `folder` with one '/' at its end (empty stays empty).
std::string WithTrailingSlash(const std::string& folder);

// UNLHA32.DLL from `folder`, through the programs' one loader (it stays loaded for the run).
class TArchiverLibrary {
public:
    // Throws ESetupError with "No se puede abrir el archivo UNLHA32.DLL." or "El archivo
    // UNLHA32.DLL no es válido.".
    explicit TArchiverLibrary(const std::string& folder);
    TUnlhaFunction Unlha() const { return unlha; }

private:
    TUnlhaFunction unlha = nullptr;
};

// The desktop entry of a game's shortcut (name, program, working folder).
std::string DesktopEntry(const std::string& title, const std::string& gameFolder);
// The desktop entry "Desinstalar <title>" that runs the uninstaller on the game's record.
std::string UninstallDesktopEntry(const std::string& title, const std::string& uninstaller,
                                  const std::string& record);
// The uninstaller carried inside Setup.
std::string_view SweeperProgram();

// "GameDisk" in this process's scratch folder (<temporary folder>/TF_WORK-<uid>-<pid>/): where
// the volumes are gathered. Prepare empties it and makes it afresh, private; Remove deletes it,
// and the scratch folder too when Prepare had to make that.
class TSetupStaging {
public:
    ~TSetupStaging() { Remove(); }
    static std::string WorkFolder();
    // With a trailing '/'.
    static std::string Path();
    // Empty on success; otherwise the folder that could not be made safely.
    std::string Prepare();
    void Remove();

private:
    bool madeWorkFolder = false;
    bool prepared = false;
};

class TSetupInstaller {
public:
    TSetupInstaller(const TSetupSettings& settings, const std::string& sourceFolder,
                    TUnlhaFunction unlha, TSetupPrompter& prompter, const TSetupDrives& drives);

    // Whose file date "sweeper.exe" takes (default: the running program).
    std::string SetupProgramFile;
    // The wait after a shortcut is saved.
    int ShortcutPauseMs = 1200;

    // The installation from the options on: true when it finished. Every outcome has been told
    // to the player when it returns.
    bool Install(const std::string& basePath, const TInstallOptions& options);

    std::string StagingFolder() const;
    std::string GameFolder(const std::string& basePath) const;
    // The steps; false means interrupted, ESetupError carries a message first.
    bool FetchArchive();
    bool Extract(const std::string& gameFolder);
    // Each returns the path it wrote.
    std::string WriteUninstaller();
    std::string WriteInstallRecord(const std::string& gameFolder);
    void WriteUninstallEntry(const std::string& gameFolder, const std::string& recordPath,
                             const std::string& uninstallerPath);
    // The shortcut's name relative to the applications folder.
    std::string CreateShortcut(const std::string& gameFolder);
    // The menu entry that uninstalls the game, beside its shortcut; its name as above.
    std::string CreateUninstallShortcut(const std::string& uninstallerPath,
                                        const std::string& recordPath);

    std::string UninstallKeyName() const;

private:
    bool copyFile(const std::string& from, const std::string& to);
    bool fetchVolumes();
    void joinVolumes();
    void runSteps(const std::string& gameFolder, const TInstallOptions& options);
    std::string writeMenuEntry(const std::string& fileName, const std::string& entry);
    std::string volumeName(int index) const;

    TSetupSettings settings;
    std::string source;
    TUnlhaFunction unlha;
    TSetupPrompter& prompter;
    const TSetupDrives& drives;
    TSetupStaging staging;
};

// The running program's file (from /proc/self/exe).
std::string RunningProgramFile();
