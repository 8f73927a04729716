/*
 * Tests SaveFileAtomic, ReadWholeFile, SyncFolder and RemoveSaveLeftovers against a real file
 * system, each test in its own emptied folder under the test temporary folder. A save must replace
 * the target and leave exactly one directory entry. A write that fails part way must keep the old
 * content and remove its temporary. A missing folder must raise EVudError and create nothing. Only
 * aged, hidden temporaries directly in the given folder may be swept. FileSizeLimit makes a full
 * disk for as long as it lives, by lowering the process file size limit.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "AtomicFile.h"
#include "VudError.h"

namespace fs = std::filesystem;

namespace {
// A fresh folder in the test programs' temporary folder, never the user's or the working folder.
fs::path freshFolder(const char* name)
{
    // Removing first keeps files from an earlier run out of the entry counts the tests compare.
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

size_t entries(const fs::path& dir)
{
    // Counts the folder's direct entries of every kind, files and subfolders alike, without
    // recursing.
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Makes every write past `limit` bytes fail as on a full disk, for as long as it lives.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit drops, because the signal's default action ends the
    // process; ignored, a write past the limit fails with an error instead. Only the soft limit is
    // lowered, so the destructor can raise it again. active stays false if setrlimit fails, and
    // the test asserts on it.
    explicit FileSizeLimit(rlim_t limit)
    {
        oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lowered = old;
        lowered.rlim_cur = limit;
        active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // The limit is restored before the old signal action, so no write can cross the lowered limit
    // once SIGXFSZ can end the process again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
    }
    bool active = false;

private:
    rlimit old{};
    void (*oldSignal)(int) = nullptr;
};
} // namespace

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaries)
{
    const fs::path dir = freshFolder("atomic");
    const fs::path file = dir / "TFPLAY.lmt";
    const std::vector<uint8_t> first = {1, 2, 3}, second = {9, 8};
    SaveFileAtomic(file, first);
    SaveFileAtomic(file, second);
    EXPECT_EQ(ReadWholeFile(file), second);
    EXPECT_EQ(entries(dir), 1u);
    EXPECT_TRUE(SyncFolder(dir));
    // A folder that does not exist makes SyncFolder return false rather than throw.
    EXPECT_FALSE(SyncFolder(dir / "absent"));
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileWhole)
{
    const fs::path dir = freshFolder("atomic-full");
    const fs::path file = dir / "Map0001.lmu";
    const std::vector<uint8_t> old = {1, 2, 3, 4};
    SaveFileAtomic(file, old);
    // 256 KB against a 16 KB limit makes the temporary's write fail part way, after some bytes are
    // already on disk.
    const std::vector<uint8_t> big(256 * 1024, 7);
    {
        // The limit lives only in this block, so the read-back below runs without it.
        FileSizeLimit full(16 * 1024);
        ASSERT_TRUE(full.active);
        EXPECT_THROW(SaveFileAtomic(file, big), EVudError);
    }
    EXPECT_EQ(ReadWholeFile(file), old);
    EXPECT_EQ(entries(dir), 1u) << "the half-written temporary is gone";
}

TEST(AtomicFile, AMissingFolderIsAnErrorAndCreatesNothing)
{
    const fs::path dir = freshFolder("atomic-missing");
    const std::vector<uint8_t> data = {1};
    EXPECT_THROW(SaveFileAtomic(dir / "nope" / "x.lmu", data), EVudError);
    EXPECT_FALSE(fs::exists(dir / "nope"));
    EXPECT_THROW(ReadWholeFile(dir / "absent"), EVudError);
}

TEST(AtomicFile, LeftoversOfInterruptedSavesAreRemovedAndNothingElse)
{
    const fs::path dir = freshFolder("atomic-leftovers");
    fs::create_directories(dir / "sub");
    // Files aged one hour count as left over; the unaged file at 388 stands for a save still
    // running and must survive.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto make = [&](const fs::path& p, bool aged = true) {
        std::ofstream(p) << "x";
        if (aged)
            fs::last_write_time(p, old);
    };
    // Only names of the form dot, base name, ".tmp", digits, dash, digits are swept, and only when
    // aged. The kept cases each break one part: no leading dot, no ".tmp" suffix, no dash, nothing
    // after the dash, letters where digits go, or an empty base name.
    const struct {
        const char* Name;
        bool Removed;
    } cases[] = {
        {".Map0001.lmu.tmp123456789-0", true},
        {".TFPLAY.ldb.tmp5-17", true},
        {"Map0001.lmu", false},
        {".Map0001.lmu", false},
        {".Map0001.lmu.tmp", false},
        {".Map0001.lmu.tmp12", false},
        {".Map0001.lmu.tmp12-", false},
        {".Map0001.lmu.tmpab-1", false},
        {"Map0001.lmu.tmp1-2", false},
        {"..tmp1-2", false},
    };
    for (const auto& c : cases)
        make(dir / c.Name);
    make(dir / ".TFPLAY.lmt.tmp9-9", false); // a save that may still be running
    make(dir / "sub" / ".Map0002.lmu.tmp1-1");
    fs::create_symlink(dir / "Map0001.lmu", dir / ".Link.lmu.tmp1-1");

    // Exactly the two aged matching files go. The matching symlink, the subfolder's temporary and
    // the young temporary stay, and a folder that does not exist yields 0.
    EXPECT_EQ(RemoveSaveLeftovers(dir), 2);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(dir / c.Name), !c.Removed) << c.Name;
    EXPECT_TRUE(fs::exists(dir / ".TFPLAY.lmt.tmp9-9"));
    EXPECT_TRUE(fs::exists(dir / "sub" / ".Map0002.lmu.tmp1-1")) << "only the folder itself";
    EXPECT_TRUE(fs::is_symlink(dir / ".Link.lmu.tmp1-1"));
    EXPECT_EQ(RemoveSaveLeftovers(dir / "absent"), 0);
}
