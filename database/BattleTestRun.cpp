#include "BattleTestRun.h"

#include "AtomicFile.h"

namespace fs = std::filesystem;

namespace {

fs::path dataBaseFile(const fs::path& folder)
{
    return folder / "TFPLAY.ldb";
}

// Puts the backup (or the absence of a file) back, then drops the backup: in this order, so a
// kill in between leaves the backup to be used again.
void restore(const fs::path& folder)
{
    const fs::path backup = folder / kBattleTestBackupName;
    const fs::path none = folder / kBattleTestNoFileName;
    if (fs::is_regular_file(backup)) {
        SaveFileAtomic(dataBaseFile(folder), ReadWholeFile(backup));
        fs::remove(backup);
        fs::remove(none); // not expected beside a backup; the backup wins
    } else if (fs::is_regular_file(none)) {
        fs::remove(dataBaseFile(folder));
        fs::remove(none);
    }
    SyncFolder(folder);
}

// The previous state beside the project's file; false when it cannot be written.
bool backUp(const fs::path& folder)
{
    try {
        const fs::path file = dataBaseFile(folder);
        if (fs::exists(file))
            SaveFileAtomic(folder / kBattleTestBackupName, ReadWholeFile(file));
        else
            SaveFileAtomic(folder / kBattleTestNoFileName, {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool RecoverBattleTestBackup(const fs::path& projectFolder)
{
    if (!fs::is_regular_file(projectFolder / kBattleTestBackupName) &&
        !fs::is_regular_file(projectFolder / kBattleTestNoFileName))
        return false;
    restore(projectFolder);
    return true;
}

TBattleTestOutcome RunBattleTestSequence(const fs::path& projectFolder,
                                         const TBattleTestSteps& steps)
{
    // A backup still here belongs to a test whose put-back failed: it holds the author's file.
    RecoverBattleTestBackup(projectFolder);
    if (!backUp(projectFolder)) {
        std::error_code ec;
        fs::remove(projectFolder / kBattleTestBackupName, ec);
        fs::remove(projectFolder / kBattleTestNoFileName, ec);
        return TBattleTestOutcome::BackupFailed;
    }
    bool released = false;
    try {
        steps.ReleaseSound();
        released = true;
        steps.SaveDataBase(projectFolder);
        const bool started = steps.RunGame();
        restore(projectFolder);
        released = false;
        steps.RecreateSound();
        return started ? TBattleTestOutcome::Played : TBattleTestOutcome::StartFailed;
    } catch (...) {
        // Undo what was begun, in reverse order, then pass the error on.
        try {
            restore(projectFolder);
        } catch (...) {
            // The backup stays beside the file; opening the project puts it back.
        }
        if (released) {
            try {
                steps.RecreateSound();
            } catch (...) {
            }
        }
        throw;
    }
}
