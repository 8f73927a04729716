// Each test gets its own home: HOME, the XDG folders and TMPDIR point into a temporary folder,
// so the registry store, the applications folder, ~/.local/bin and TF_WORK all live there.
#pragma once
#include "SetupPorts.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// Setup's messages, recorded and answered from a queue: an empty queue answers Ok, or No for
// questions. The copy progress is recorded too and never cancels.
class ScriptedPrompter : public TSetupPrompter {
public:
    TSetupAnswer Show(TSetupIcon icon, const std::string& text, TSetupButtons buttons) override;
    bool Progress(std::uint64_t done, std::uint64_t total) override;
    void ProgressEnd() override { ++progressEnds; }
    void Busy(bool on) override { busy.push_back(on); }
    // The texts shown so far.
    QStringList Texts() const;

    std::deque<TSetupAnswer> answers;
    std::vector<std::string> shown;
    // Called for every message before it is answered (a player swapping disks).
    std::function<void(const std::string& text)> onShow;
    std::uint64_t lastDone = 0, lastTotal = 0;
    int progressEnds = 0;
    std::vector<bool> busy;
};

// Drives by mount point; paths outside every declared drive belong to "/", a ready hard disk.
class FakeDrives : public TSetupDrives {
public:
    enum class Kind { Fixed, Floppy, CdRom };
    void AddDrive(const std::string& root, Kind kind, bool ready = true);
    std::string DriveRoot(const std::string& path) const override;
    bool IsReady(const std::string& path) const override;
    bool IsFloppy(const std::string& path) const override;
    bool IsCdRom(const std::string& path) const override;

private:
    struct Drive {
        Kind kind;
        bool ready;
    };
    const Drive* find(const std::string& path) const;
    std::map<std::string, Drive> drives;
};

inline std::string S(const QString& text)
{
    return text.toStdString();
}
inline QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

using TUnlhaFn = int (*)(void*, const char*, char*, unsigned long);

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& relative) const { return dir.path() + '/' + relative; }
    QString Home() const { return Path(QStringLiteral("home")); }
    static void WriteFile(const QString& path, const QByteArray& content);
    static QByteArray ReadFile(const QString& path);

    // A project folder with the playable files, the fourteen material folders and a few files
    // that are not packed. Returns its path.
    QString MakeProject(const QString& parent, const QString& name);
    // The files and folders under `folder`, relative, sorted ("Music/", "TFPLAY.exe", ...).
    static QStringList Tree(const QString& folder);
    // What the game disk packs of a project, as Tree() would list it.
    static QStringList PlayableTree(const QString& project);
    // Packs the project with the archiver's pack command line into `archive`.
    void Pack(const QString& project, const QString& archive);
    // A game disk folder: Setup.exe, UNLHA32.DLL, Setup.ini and the archive (or `volumes`
    // pieces of it named .001, .002, ... when volumes > 0). Returns the folder.
    QString MakeDisk(const QString& project, const QString& title, int volumes = 0);

    TUnlhaFn Unlha();

    QTemporaryDir dir;
    ScriptedPrompter messages;
    FakeDrives drives;
};
