// What tolerant loads could not read, and the damaged originals kept before a save replaces
// them. A lenient load keeps everything it decoded before the damage and reports the rest here,
// so the editor can say so once and the next save does not silently throw the file away.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct TLoadProblem {
    std::filesystem::path File;
    std::string What;   // what could not be read, in plain words
    std::string Reason; // the reader's own message
};

// While a tolerant file load runs, damage inside a chunk of known length is skipped rather than
// ending the load: the chunk keeps what it decoded, the next chunk is read, and the damage is
// noted here so the loader can report the file. Outside such a scope every reader stays strict
// (a malformed clipboard block is still refused as a whole).
class TToleratedDamage {
public:
    TToleratedDamage();
    ~TToleratedDamage();
    TToleratedDamage(const TToleratedDamage&) = delete;
    TToleratedDamage& operator=(const TToleratedDamage&) = delete;

    // Whether a tolerant load is running on this thread.
    static bool Active();
    // Noted by the readers; nothing happens outside a scope.
    static void Note(const std::string& reason);

    int Count = 0;
    std::string FirstReason;

private:
    TToleratedDamage* outer;
};

// "Map0002.lmu: <what> (<reason>)" — one line of the message that lists damaged files; the run
// time names a file it cannot read with the same words.
std::string DescribeLoadProblem(const TLoadProblem& problem);

// Records a problem and remembers the file as damaged until it is saved over or forgotten.
void ReportLoadProblem(TLoadProblem problem);
// The problems reported since the last call (one per file), for one message.
std::vector<TLoadProblem> TakeLoadProblems();
// Whether the last tolerant load of the file failed and the file was not saved over since.
bool IsDamagedFile(const std::filesystem::path& file);
// The file was read cleanly again.
void ForgetDamagedFile(const std::filesystem::path& file);
// The project was closed.
void ForgetDamagedFiles();

// The folder that keeps damaged originals: "Dañados" in the project folder (or beside the file
// when no project folder is given). Game disks never pack it.
extern const char* const kDamagedFolderName;
std::filesystem::path DamagedFolderFor(const std::filesystem::path& file,
                                       const std::filesystem::path& projectFolder = {});

struct TKeptOriginal {
    std::filesystem::path File;
    std::filesystem::path Copy;
};
// Called before a file is written over. When its load failed, copies its bytes to
// Dañados/<name>.<date> and returns that copy's path (empty when nothing needed keeping). Throws
// EVudError when the copy cannot be made: the save must not go on without it.
std::filesystem::path KeepDamagedOriginal(const std::filesystem::path& file,
                                          const std::filesystem::path& projectFolder = {});
// The save went through: the file holds readable data now.
void DamagedFileSaved(const std::filesystem::path& file);
// Originals kept since the last call, for the message after a save.
std::vector<TKeptOriginal> TakeKeptOriginals();
