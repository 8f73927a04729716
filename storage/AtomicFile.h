// Whole-file reads and atomic, durable writes: a save writes a temporary file beside the target,
// flushes it to the disk and renames it over the target, then flushes the folder; so a crash, a
// power cut or a full disk never leaves a half-written file.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <string>
#include <utility>

// Failures name the file and the operating system's reason in Spanish ("el disco está lleno").
void SaveFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> data);

// Several files replaced together: every new content is written beside its target first and
// renamed into place only when all of them were written, so a full disk or a read-only folder
// leaves every target as it was. What was staged and not committed is removed.
class TAtomicBatch {
public:
    TAtomicBatch() = default;
    TAtomicBatch(const TAtomicBatch&) = delete;
    TAtomicBatch& operator=(const TAtomicBatch&) = delete;
    ~TAtomicBatch();
    void Stage(const std::filesystem::path& target, std::span<const uint8_t> data);
    void Commit();

private:
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>>
        staged; // target, temporary
};

// The operating system's reason for a failed write, in Spanish; empty for 0.
std::string WriteErrorReason(int error);
// Flushes a folder's entries (a rename or a new file in it) to the disk; false when it cannot.
bool SyncFolder(const std::filesystem::path& folder);
// Whether `name` is one of the temporary names SaveFileAtomic writes (".NAME.tmp<n>-<n>").
bool IsSaveTemporaryName(const std::string& name);
// Removes what saves interrupted by a crash or a kill left in `folder` (not below it): regular
// files with a temporary name, older than `minAge` (a younger one may be a save still running).
// Returns how many were removed.
int RemoveSaveLeftovers(const std::filesystem::path& folder,
                        std::chrono::seconds minAge = std::chrono::seconds(60));
// Throws EVudError naming the file and the reason when it cannot be read: missing, not a regular
// file, or larger than `maxSize` (see BoundedRead.h).
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& file, uint64_t maxSize = uint64_t(1)
                                                                                         << 31);
