/*
 * Runs Setup's installation without any windows. Install checks the settings and the game folder
 * and prepares a private staging folder. FetchArchive then fills it, either by copying one .lzh
 * file or by asking for each numbered volume and joining them, and Extract has the archiver unpack
 * the result into the game folder. runSteps then leaves the uninstaller, the install record, the
 * uninstall key and the menu entries that the options ask for. Files are written beside their
 * targets and renamed over them. Step failures travel as ESetupError up to Install, which removes
 * the staging folder and tells the player the outcome.
 */
#include "SetupCore.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "InstallPlaces.h"
#include "PlainIni.h"
#include "SweeperPayload.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const char kSetup[] = "Setup";
const char kRecordSection[] = "Install Data";
// Joining reads 8 KiB at a time. Copying moves 256 KiB between progress reports, so a 1 MiB volume
// gives four reports after the first one at zero.
constexpr std::size_t kJoinBlock = 8192;
constexpr std::size_t kCopyBlock = 256 * 1024;

// Every ESetupError thrown here is caught in Install, and its message is shown to the player.
[[noreturn]] void fail(const std::string& message)
{
    throw ESetupError{message};
}

std::string cannotOpen(const std::string& path)
{
    return "No se puede abrir el archivo " + path + ".";
}

std::string cannotWrite(const std::string& path)
{
    return "No se puede escribir el archivo " + path + ".";
}

// Windows-1252 bytes; a character the code page lacks becomes '?'.
std::string toCp1252(const std::string& utf8)
{
    // Install record values are stored as code page bytes. A title holding a character outside
    // Windows-1252, such as a CJK letter, keeps its other letters and gets '?' in that place.
    std::string out;
    for (const char32_t c : CodePoints(utf8)) {
        const int b = UnicodeToCp1252(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

// A path that the archiver's command line and the desktop entry can carry as it is.
bool usablePath(const std::string& path)
{
    // The archiver command wraps each path in double quotes and is converted to Windows-1252
    // before the call. A path is refused if it is relative, holds a quote or a control character,
    // or has a character the code page cannot hold; the converted bytes themselves are thrown
    // away.
    std::string bytes;
    return fs::path(path).is_absolute() && !HasControlCharacter(path) &&
           path.find('"') == std::string::npos && Utf8ToCp1252(path, bytes);
}

// Desktop entry string values: backslash and line breaks escaped.
std::string entryString(const std::string& text)
{
    // A backslash is escaped first and each line break becomes a two-character escape, so a value
    // can never start a new key line. For example, "a\b" is written as "a\\b".
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// One quoted argument of Exec=, then '%' kept from being read as a field code.
std::string execArgument(const std::string& path)
{
    // Inside the quotes, '"', '`', '$' and '\' take a backslash, and entryString then doubles that
    // backslash as the string-level escape. So "/j/$x" becomes "\"/j/\\$x\"", and a '%' becomes
    // "%%".
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return entryString(quoted + '"');
}

// A title that is empty after simplifying, for example only spaces or control characters, gives
// way to `fallback`.
std::string displayName(const std::string& title, const std::string& fallback)
{
    const std::string name = Simplified(title);
    return name.empty() ? fallback : name;
}

// Like a clean path: no "." or "..", no doubled or trailing '/'.
std::string cleanPath(const std::string& path)
{
    // lexically_normal keeps a trailing separator, so "/home/u/Juegos//Mi/./" becomes
    // "/home/u/Juegos/Mi/", and the loop then strips the final '/'. The size check keeps the root
    // "/" as it is.
    std::string s = fs::path(path).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string fileNameOf(const std::string& path)
{
    // Cleaning first matters: the file name of "/a/Mi/" is empty, while the file name of "/a/Mi"
    // is "Mi".
    return fs::path(cleanPath(path)).filename().string();
}

void saveFile(const std::string& path, std::string_view data)
{
    try {
        // Any exception from the atomic save becomes the player's message naming the path.
        SaveFileAtomic(path, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    } catch (const std::exception&) {
        fail(cannotWrite(path));
    }
}

void writeRecordValue(const std::string& record, const char* key, const std::string& value)
{
    // The value is converted to the code page first. A failed write stops the installation.
    if (!WriteIniValue(record, kRecordSection, key, toCp1252(value)))
        fail(cannotWrite(record));
}

// A file written beside its target and renamed over it once complete.
class TBesideFile {
public:
    // The temporary file is a hidden name in the target's own folder that includes the process id,
    // so the later rename stays within one file system. O_NOFOLLOW refuses a link planted at that
    // name, and 0600 keeps the file private until Commit sets the final mode.
    explicit TBesideFile(const std::string& target)
        : target(target),
          temporary((fs::path(target).parent_path() / ("." + fs::path(target).filename().string() +
                                                       ".tmp" + std::to_string(getpid()) + "-0"))
                        .string())
    {
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    // Until Commit runs, the destructor deletes the temporary file. An exception or an early
    // return therefore leaves the target untouched.
    ~TBesideFile()
    {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
    }
    bool Open() const { return fd >= 0; }
    // Partial writes are looped over and EINTR is retried. A write that returns 0 counts as a
    // failure, so the loop cannot spin forever.
    bool Write(const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= std::size_t(n);
        }
        return true;
    }
    // The mode is set and the data is flushed before the rename, so the target only ever appears
    // complete. fd is cleared before the rename so the destructor does not close it again, and on
    // any failure the temporary file is unlinked. Commit is only meaningful once, after Open
    // succeeded.
    bool Commit(mode_t mode)
    {
        const bool ok = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        fd = -1;
        if (!ok || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        SyncFolder(fs::path(target).parent_path());
        return true;
    }

private:
    std::string target, temporary;
    int fd = -1;
};

class TReadFile {
public:
    explicit TReadFile(const std::string& path) { fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
    ~TReadFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool Open() const { return fd >= 0; }
    // Bytes read, 0 at the end, -1 on an error.
    ssize_t Read(char* buffer, std::size_t size)
    {
        ssize_t n;
        // The read is retried while it is interrupted by a signal. Any other result, including -1
        // with a different errno, is returned as it is.
        while ((n = ::read(fd, buffer, size)) < 0 && errno == EINTR) {
        }
        return n;
    }
    // copyFile uses these permission bits to give the staged copy the source's mode. If fstat
    // fails, 0644 is used.
    mode_t Mode() const
    {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? st.st_mode & 07777 : 0644;
    }

private:
    int fd = -1;
};
} // namespace

// "/a" becomes "/a/", and "/a/" and "" are returned unchanged.
std::string WithTrailingSlash(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// The name is resolved against the current folder. "/media/cd/SETUP.EXE" gives
// "/media/cd/SETUP.ini", "setup.tar.gz" keeps "setup.tar" and adds ".ini", and a name that is only
// a leading dot, such as ".setup", gets ".ini" appended.
std::string SetupIniPath(const std::string& programFile)
{
    const fs::path file = fs::absolute(programFile);
    const std::string name = file.filename().string();
    const std::size_t dot = name.rfind('.');
    return (file.parent_path() /
            ((dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name) + ".ini"))
        .string();
}

std::optional<TSetupSettings> ReadSetupSettings(const std::string& iniPath)
{
    TSetupSettings s;
    // Setup.ini holds code page text, which is turned into UTF-8 here. A missing DiskNumber reads
    // as 0, which means one archive and no volumes.
    s.ProjectName = Cp1252ToUtf8(ReadIniString(iniPath, kSetup, "ProjectName", std::string()));
    s.GameTitle = Cp1252ToUtf8(ReadIniString(iniPath, kSetup, "GameTitle", std::string()));
    s.DiskNumber = ReadIniInteger(iniPath, kSetup, "DiskNumber", 0);
    if (s.ProjectName.empty() || s.GameTitle.empty())
        return std::nullopt;
    return s;
}

std::string CheckSetupSettings(const TSetupSettings& s)
{
    // ProjectName becomes the game folder, the volume names and the uninstall key, so it must be
    // one safe folder name. The empty fallback keeps a name that is only blanks from showing up as
    // anything in the message.
    if (!IsSafeFolderName(s.ProjectName))
        return "El nombre del proyecto \"" + displayName(s.ProjectName, std::string()) +
               "\" de Setup.ini no es válido.";
    // Volume names have three digits.
    if (s.DiskNumber < 0 || s.DiskNumber > 999)
        return "El número de discos de Setup.ini no es válido.";
    return {};
}

TInstallOptions ReadInstallOptions()
{
    // An option is on only when its stored value parses as a nonzero integer: "2" counts as on,
    // while "0", text that does not parse, or a missing value counts as off.
    auto read = [](const char* name) {
        int n = 0;
        const auto v = ReadPlainRegistryString(TPlainHive::User, kEditorKeyPath, name);
        return v && ParseIniInteger(*v, n) && n != 0;
    };
    return {read("RegisterProgramOption"), read("PrepareUninstallOption")};
}

void WriteInstallOptions(const TInstallOptions& options)
{
    // Remembering the options is a courtesy: the installation goes on without it.
    WritePlainRegistryString(TPlainHive::User, kEditorKeyPath, "RegisterProgramOption",
                             options.RegisterProgram ? "1" : "0");
    WritePlainRegistryString(TPlainHive::User, kEditorKeyPath, "PrepareUninstallOption",
                             options.PrepareUninstall ? "1" : "0");
}

std::string DefaultInstallBasePath()
{
    // The player's own games folder, made when the chooser is asked or the game is installed:
    // the editor's program folder, which the editor records, is no place for a player's games.
    return WithTrailingSlash(HomeFolder()) + "Juegos/";
}

TArchiverLibrary::TArchiverLibrary(const std::string& folder)
{
    // `why` tells an absent library apart from one that is present but would not load, so each
    // case gets its own message.
    TArchiverLoad why = TArchiverLoad::Loaded;
    unlha = LoadUnlha(folder, &why);
    if (why == TArchiverLoad::Missing)
        fail("No se puede abrir el archivo UNLHA32.DLL.");
    if (!unlha)
        fail("El archivo UNLHA32.DLL no es válido.");
}

std::string DesktopEntry(const std::string& title, const std::string& gameFolder)
{
    // With "/home/u/Juegos/Mi Juego/" the entry runs "/home/u/Juegos/Mi Juego/TFPLAY.exe" from
    // that folder. A blank title makes the name "Mi Juego".
    const std::string folder = cleanPath(gameFolder);
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + entryString(displayName(title, fileNameOf(folder))) + "\n";
    text += "Exec=" + execArgument(folder + "/TFPLAY.exe") + "\n";
    text += "Path=" + entryString(folder) + "\n";
    text += "Terminal=false\nCategories=Game;RolePlaying;\n";
    return text;
}

std::string UninstallDesktopEntry(const std::string& title, const std::string& uninstaller,
                                  const std::string& record)
{
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    // The record lies in the game folder, so the name of its parent folder is the fallback for a
    // blank title. The uninstaller and the record are quoted as two separate arguments.
    const std::string folder = fs::absolute(record).parent_path().filename().string();
    text += "Name=" + entryString("Desinstalar " + displayName(title, folder)) + "\n";
    text += "Exec=" + execArgument(uninstaller) + " " + execArgument(record) + "\n";
    text += "Terminal=false\nCategories=Game;RolePlaying;\n";
    return text;
}

std::string_view SweeperProgram()
{
    return SweeperPayload();
}

std::string RunningProgramFile()
{
    std::error_code ec;
    // On failure the result is empty. WriteUninstaller then finds no date to compare with, so it
    // always rewrites sweeper.exe and gives it no date.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string TSetupStaging::WorkFolder()
{
    // The temporary folder as the editor names it, so both agree on the scratch folder.
    const char* tmp = std::getenv("TMPDIR");
    // A non-empty TMPDIR is used, otherwise /tmp. Resolving links gives one spelling of the
    // folder, and a parent that does not exist falls back to its normalized form. With uid 1000
    // and pid 4321 the result is "/tmp/TF_WORK-1000-4321".
    const fs::path parent = tmp && *tmp ? fs::path(tmp) : fs::path("/tmp");
    std::error_code ec;
    const fs::path canonical = fs::canonical(parent, ec);
    const fs::path base = ec ? parent.lexically_normal() : canonical;
    return cleanPath(
        (base / ("TF_WORK-" + std::to_string(getuid()) + "-" + std::to_string(getpid()))).string());
}

std::string TSetupStaging::Path()
{
    return WorkFolder() + "/GameDisk/";
}

namespace {
// A real folder (no link) of this user.
bool ownFolder(const std::string& path)
{
    // lstat does not follow links, so a link to a folder fails this check.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
} // namespace

std::string TSetupStaging::Prepare()
{
    // The scratch folder may hold an editor's work copies: only GameDisk inside it is ours to
    // empty.
    const std::string work = WorkFolder();
    std::error_code ec;
    // symlink_status counts even a dangling link as existing, so mkdir never runs over it. A work
    // folder that is a link, not a folder, or owned by another user is refused by being returned
    // as the failing path.
    const bool existed = fs::exists(fs::symlink_status(work, ec));
    if (existed && !ownFolder(work))
        return work;
    if (!existed) {
        // The mode is rechecked after mkdir. madeWorkFolder records that Remove may delete the
        // whole scratch folder, not just GameDisk.
        if (::mkdir(work.c_str(), 0700) != 0 || !ownFolder(work))
            return work;
        madeWorkFolder = true;
    }
    // prepared is set before GameDisk is made, so Remove still cleans up when the next step fails.
    // remove_all errors are ignored, because a leftover folder makes the following mkdir fail
    // anyway.
    prepared = true;
    const std::string folder = cleanPath(Path());
    fs::remove_all(folder, ec);
    // A folder just made by us, or someone else could reach into it.
    if (::mkdir(folder.c_str(), 0700) != 0 || !ownFolder(folder))
        return folder;
    return {};
}

void TSetupStaging::Remove()
{
    // The destructor also calls Remove. Clearing both flags at the end makes any second call do
    // nothing.
    if (!prepared)
        return;
    std::error_code ec;
    const std::string folder = cleanPath(Path());
    // A link standing where GameDisk should be is left alone. The scratch folder is deleted only
    // if this run made it and it is still a real folder of this user.
    if (!isLink(folder))
        fs::remove_all(folder, ec);
    if (madeWorkFolder && ownFolder(WorkFolder()))
        fs::remove_all(WorkFolder(), ec);
    madeWorkFolder = prepared = false;
}

TSetupInstaller::TSetupInstaller(const TSetupSettings& settings, const std::string& sourceFolder,
                                 TUnlhaFunction unlha, TSetupPrompter& prompter,
                                 const TSetupDrives& drives)
    : SetupProgramFile(RunningProgramFile()), settings(settings),
      source(WithTrailingSlash(sourceFolder)), unlha(unlha), prompter(prompter), drives(drives)
{
}

std::string TSetupInstaller::StagingFolder() const
{
    return TSetupStaging::Path();
}

std::string TSetupInstaller::GameFolder(const std::string& basePath) const
{
    // "/home/u/Juegos//" with project "MiJuego" gives "/home/u/Juegos/MiJuego/".
    return WithTrailingSlash(cleanPath(basePath)) + settings.ProjectName + '/';
}

std::string TSetupInstaller::UninstallKeyName() const
{
    return kUninstallKeyPrefix + "Taleforge Studio " + settings.ProjectName;
}

std::string TSetupInstaller::volumeName(int index) const
{
    char digits[8];
    // Index 7 gives "MiJuego.007". The 8-byte buffer holds the dot, three digits and the
    // terminator, and CheckSetupSettings keeps DiskNumber at 999 or below.
    std::snprintf(digits, sizeof digits, ".%03d", index);
    return settings.ProjectName + digits;
}

bool TSetupInstaller::copyFile(const std::string& from, const std::string& to)
{
    // ProgressEnd runs on every way out of the copy, including failures before any progress was
    // reported.
    struct TEnd {
        TSetupPrompter& p;
        ~TEnd() { p.ProgressEnd(); }
    } end{prompter};
    std::error_code ec;
    TReadFile in(from);
    // Only a regular file is copied. Because the target is a beside file, a failed or stopped copy
    // leaves no partial file at `to`.
    if (!fs::is_regular_file(from, ec) || !in.Open())
        return false;
    const std::uint64_t total = fs::file_size(from, ec);
    fs::create_directories(fs::path(to).parent_path(), ec);
    TBesideFile out(to);
    // A false answer from Progress stops the copy, and the destructor then discards the temporary
    // file. A read error also stops it, and a read of 0 ends the loop.
    if (!out.Open() || !prompter.Progress(0, total))
        return false;
    std::string block(kCopyBlock, '\0');
    std::uint64_t done = 0;
    for (;;) {
        const ssize_t n = in.Read(block.data(), block.size());
        if (n < 0 || (n > 0 && !out.Write(block.data(), std::size_t(n))))
            return false;
        if (n == 0)
            break;
        done += std::uint64_t(n);
        if (!prompter.Progress(done, total))
            return false;
    }
    // The staged copy is given the source's permission bits.
    return out.Commit(in.Mode());
}

bool TSetupInstaller::FetchArchive()
{
    // DiskNumber 0 means one "<ProjectName>.lzh". Otherwise the volumes are ".001" up to
    // DiskNumber.
    if (settings.DiskNumber > 0)
        return fetchVolumes();
    const std::string name = settings.ProjectName + ".lzh";
    return copyFile(source + name, StagingFolder() + name);
}

bool TSetupInstaller::fetchVolumes()
{
    std::error_code ec;
    // With DiskNumber 3, volume .001 must already be on the disk, and its absence throws. For .002
    // and .003 the player is asked to insert the disk, again and again until the drive is ready
    // and the file exists; Cancel interrupts the installation.
    for (int i = 1; i <= settings.DiskNumber; ++i) {
        const std::string volume = source + volumeName(i);
        if (i == 1) {
            if (!fs::is_regular_file(volume, ec))
                fail(cannotOpen(volume));
        } else {
            do {
                const TSetupAnswer answer =
                    prompter.Show(TSetupIcon::Information,
                                  "Introduce el disco " + std::to_string(i) + " en al unidad.",
                                  TSetupButtons::OkCancel);
                if (answer != TSetupAnswer::Ok)
                    return false;
            } while (!drives.IsReady(source) || !fs::is_regular_file(volume, ec));
        }
        if (!copyFile(volume, StagingFolder() + volumeName(i)))
            return false;
    }
    // The volumes are joined only after every one of them has been staged.
    joinVolumes();
    return true;
}

void TSetupInstaller::joinVolumes()
{
    // The volumes are appended in order into "<ProjectName>.lzh", and each is deleted once
    // appended. Any failure throws, and the beside file then removes the partial join.
    const std::string target = StagingFolder() + settings.ProjectName + ".lzh";
    TBesideFile out(target);
    if (!out.Open())
        fail(cannotWrite(target));
    std::string block(kJoinBlock, '\0');
    for (int i = 1; i <= settings.DiskNumber; ++i) {
        const std::string volume = StagingFolder() + volumeName(i);
        {
            TReadFile in(volume);
            if (!in.Open())
                fail(cannotOpen(volume));
            ssize_t n;
            while ((n = in.Read(block.data(), block.size())) > 0) {
                if (!out.Write(block.data(), std::size_t(n)))
                    fail(cannotWrite(target));
            }
            if (n < 0)
                fail(cannotOpen(volume));
        }
        ::unlink(volume.c_str()); // the joined copy is enough; the staging folder stays small
    }
    if (!out.Commit(0600))
        fail(cannotWrite(target));
}

bool TSetupInstaller::Extract(const std::string& gameFolder)
{
    const std::string archive = StagingFolder() + settings.ProjectName + ".lzh";
    std::string command;
    // gameFolder ends with '/', as GameFolder builds it. A nonzero result from the archiver
    // interrupts the installation without a message of its own.
    if (!usablePath(archive) || !usablePath(gameFolder) ||
        !Utf8ToCp1252("x -+ \"" + archive + "\" \"" + gameFolder + "\"", command))
        fail("La ruta de instalación no es válida.");
    if (!unlha || unlha(nullptr, command.c_str(), nullptr, 0) != 0)
        return false;
    // Archives made elsewhere may not carry the exec bit; the game must start from the menu.
    const std::string program = gameFolder + "TFPLAY.exe";
    struct stat st {};
    // lstat keeps a link named TFPLAY.exe from being followed. Only a regular file gains the
    // owner's read and execute bits.
    if (::lstat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::chmod(program.c_str(), (st.st_mode & 07777) | S_IXUSR | S_IRUSR);
    return true;
}

std::string TSetupInstaller::WriteUninstaller()
{
    const std::string target = UninstallerFolder() + "/sweeper.exe";
    std::error_code dateError, ec;
    const fs::file_time_type setupDate = fs::last_write_time(SetupProgramFile, dateError);
    // An existing sweeper.exe at least as new as Setup is kept. The test on ec after reading its
    // date keeps a failed lookup from passing as up to date.
    if (!dateError && fs::is_regular_file(target, ec) &&
        fs::last_write_time(target, ec) >= setupDate && !ec)
        return target;
    const std::string_view program = SweeperProgram();
    fs::create_directories(UninstallerFolder(), ec);
    // An empty embedded program is treated as a write failure.
    if (program.empty())
        fail(cannotWrite(target));
    saveFile(target, program);
    // 0755 lets the menu entry run the uninstaller. Copying Setup's date onto it lets a later run
    // of the same Setup skip the rewrite, while a newer Setup replaces it.
    fs::permissions(target, fs::perms(0755), ec);
    if (!dateError)
        fs::last_write_time(target, setupDate, ec);
    return target;
}

std::string TSetupInstaller::WriteInstallRecord(const std::string& gameFolder)
{
    // The record is "TFPLAY.ind" in the game folder. A failed write of either value throws.
    const std::string path = gameFolder + "TFPLAY.ind";
    writeRecordValue(path, "Title", settings.GameTitle);
    writeRecordValue(path, "UninstallKeyName", UninstallKeyName());
    return path;
}

void TSetupInstaller::WriteUninstallEntry(const std::string& gameFolder,
                                          const std::string& recordPath,
                                          const std::string& uninstallerPath)
{
    // Each value is written in turn, and the first one that fails throws with the path of the file
    // that holds the key.
    const std::string key = UninstallKeyName();
    // Both paths quoted: homes and game folders may hold spaces.
    const std::pair<const char*, std::string> values[] = {
        {"DisplayName", "Taleforge Studio - " + settings.GameTitle},
        {"DisplayIcon", gameFolder + "TFPLAY.exe"},
        {"UninstallString", "\"" + uninstallerPath + "\" \"" + recordPath + "\""},
    };
    for (const auto& [name, value] : values)
        if (!WritePlainRegistryString(TPlainHive::Machine, key, name, value))
            fail(cannotWrite(PlainRegistryFile(TPlainHive::Machine, key).string()));
}

std::string TSetupInstaller::writeMenuEntry(const std::string& fileName, const std::string& entry)
{
    // The relative name, for example "Taleforge Studio/Juegos/Mi Juego.desktop", is what the
    // record stores. A ShortcutPauseMs of 0 or less skips the wait.
    const std::string relative = kShortcutFolder + '/' + fileName + ".desktop";
    const std::string path = ApplicationsFolder() + '/' + relative;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    saveFile(path, entry);
    if (ShortcutPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ShortcutPauseMs));
    return relative;
}

std::string TSetupInstaller::CreateShortcut(const std::string& gameFolder)
{
    // A title that leaves no usable file name falls back to ProjectName.
    return writeMenuEntry(TitleAsFileName(settings.GameTitle, settings.ProjectName),
                          DesktopEntry(settings.GameTitle, gameFolder));
}

std::string TSetupInstaller::CreateUninstallShortcut(const std::string& uninstallerPath,
                                                     const std::string& recordPath)
{
    return writeMenuEntry("Desinstalar " +
                              TitleAsFileName(settings.GameTitle, settings.ProjectName),
                          UninstallDesktopEntry(settings.GameTitle, uninstallerPath, recordPath));
}

void TSetupInstaller::runSteps(const std::string& gameFolder, const TInstallOptions& options)
{
    std::string record;
    // The order matters: the uninstaller and the record must exist before the uninstall entry
    // names both of their paths.
    if (options.PrepareUninstall) {
        const std::string uninstaller = WriteUninstaller();
        record = WriteInstallRecord(gameFolder);
        WriteUninstallEntry(gameFolder, record, uninstaller);
        // The uninstall list is a Windows notion: a menu entry is where a player here looks.
        writeRecordValue(record, "UninstallShortcutName",
                         CreateUninstallShortcut(uninstaller, record));
    }
    if (options.RegisterProgram) {
        const std::string shortcut = CreateShortcut(gameFolder);
        // Named in the record only once it exists, so uninstalling never takes another game's.
        if (!record.empty())
            writeRecordValue(record, "ShortcutName", shortcut);
    }
}

bool TSetupInstaller::Install(const std::string& basePath, const TInstallOptions& options)
{
    // The options are remembered before any step, so they are kept even when the installation
    // fails.
    WriteInstallOptions(options);
    bool finished = false;
    std::string error;
    prompter.Busy(true);
    try {
        const std::string game = GameFolder(basePath);
        // The settings are checked again, and the full game path must be usable by the archiver.
        if (!CheckSetupSettings(settings).empty() || !usablePath(game))
            fail("La ruta de instalación no es válida.");
        const std::string failed = staging.Prepare();
        if (!failed.empty())
            fail("No se puede crear la carpeta temporal " + failed + ".");
        // A false step interrupts quietly. A thrown error is shown first and is then followed by
        // the same "interrupted" message.
        if (FetchArchive() && Extract(game)) {
            runSteps(game, options);
            finished = true;
        }
    } catch (const ESetupError& e) {
        error = e.Message;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Staging is removed and the busy state ends before any message, in both the finished and the
    // caught-error paths.
    staging.Remove();
    prompter.Busy(false);
    if (!error.empty())
        prompter.Error(error);
    if (finished)
        prompter.Information("Instalación completada.");
    else
        prompter.Error("Instalación interrumpida.");
    return finished;
}
