// Whole-file reads of outside files: regular files only, never beyond the caller's bound, and a
// named pipe nobody writes to refused at once instead of waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "AtomicFile.h"
#include "BoundedRead.h"
#include "VudError.h"

namespace fs = std::filesystem;

namespace {
// The folder is emptied first, so files from earlier runs do not affect the cases.
fs::path freshFolder(const char* name)
{
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode writes the bytes unchanged. The temporary stream closes at the end of the statement,
// before any read.
void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}
} // namespace

TEST(BoundedRead, ReadsRegularFilesUpToTheBoundAndRefusesEverythingElse)
{
    const fs::path dir = freshFolder("bounded-read");
    writeFile(dir / "ten", "0123456789");
    writeFile(dir / "empty", "");
    fs::create_directory(dir / "folder");
    // The FIFO has no writer; a read that opened it plainly would block, and the 2-second check at
    // 465 catches that.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "ten", dir / "link");
    // The bound is inclusive: a 10-byte file passes a bound of 10 and fails a bound of 9. A
    // missing parent folder is reported as Missing too.
    const struct {
        fs::path File;
        std::uint64_t Bound;
        TReadFault Fault;
        std::size_t Size;
    } cases[] = {
        {dir / "ten", 10, TReadFault::None, 10},
        {dir / "ten", 9, TReadFault::TooLarge, 0},
        {dir / "empty", 0, TReadFault::None, 0},
        {dir / "link", 10, TReadFault::None, 10}, // a link to a file reads as the file
        {dir / "none", 10, TReadFault::Missing, 0},
        {dir / "none" / "deeper", 10, TReadFault::Missing, 0},
        {dir / "folder", 10, TReadFault::Folder, 0},
        {dir / "pipe", 10, TReadFault::NotRegular, 0},
        {"/dev/zero", 1 << 20, TReadFault::NotRegular, 0},
        {"/dev/null", 1 << 20, TReadFault::NotRegular, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.string() + " within " + std::to_string(c.Bound));
        const auto start = std::chrono::steady_clock::now();
        // The outputs start non-empty, so a Size of 0 proves every failure clears the output
        // instead of leaving old content.
        std::vector<std::uint8_t> data{1, 2, 3};
        EXPECT_EQ(ReadFileBounded(c.File, c.Bound, data), c.Fault);
        EXPECT_EQ(data.size(), c.Size);
        std::string text = "old";
        EXPECT_EQ(ReadTextBounded(c.File, c.Bound, text), c.Fault);
        EXPECT_EQ(text.size(), c.Size);
        // Every case, whether it succeeds or fails, must finish within 2 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    std::string text;
    ASSERT_EQ(ReadTextBounded(dir / "ten", 10, text), TReadFault::None);
    EXPECT_EQ(text, "0123456789");
}

TEST(BoundedRead, ReasonsNameWhatWasWrongAndTheBound)
{
    // None has an empty reason. Only TooLarge mentions the bound, written through ByteSizeText.
    EXPECT_EQ(ReadFaultReason(TReadFault::None, 1), "");
    EXPECT_EQ(ReadFaultReason(TReadFault::Missing, 1), "no existe");
    EXPECT_EQ(ReadFaultReason(TReadFault::Folder, 1), "es una carpeta, no un archivo");
    EXPECT_EQ(ReadFaultReason(TReadFault::NotRegular, 1),
              "no es un archivo normal (es un dispositivo o una tubería)");
    EXPECT_EQ(ReadFaultReason(TReadFault::TooLarge, std::uint64_t(8) << 20),
              "es demasiado grande (el máximo es 8 MB)");
    // ByteSizeText uses the largest unit of 1024 that divides the count exactly. 1000 stays in
    // bytes, and 1536 KB is not written as 1.5 MB.
    const struct {
        std::uint64_t Bytes;
        const char* Text;
    } sizes[] = {{0, "0 bytes"},
                 {1000, "1000 bytes"},
                 {1024, "1 KB"},
                 {1536 * 1024, "1536 KB"},
                 {std::uint64_t(64) << 20, "64 MB"},
                 {std::uint64_t(3) << 30, "3 GB"}};
    for (const auto& s : sizes)
        EXPECT_EQ(ByteSizeText(s.Bytes), s.Text);
}

TEST(BoundedRead, WholeFileReadsOfProjectFilesSayWhyTheyFail)
{
    const fs::path dir = freshFolder("bounded-read-whole");
    fs::create_directory(dir / "TFPLAY.ldb");
    // An empty result means nothing was thrown, which fails each comparison below.
    auto messageOf = [](const fs::path& file, std::uint64_t bound) {
        try {
            ReadWholeFile(file, bound);
        } catch (const EVudError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Messages read "No se pudo leer el archivo", then the path, a colon, the reason and a final
    // period.
    EXPECT_EQ(messageOf(dir / "TFPLAY.ldb", 100), "No se pudo leer el archivo " +
                                                      (dir / "TFPLAY.ldb").string() +
                                                      ": es una carpeta, no un archivo.");
    EXPECT_EQ(messageOf("/dev/zero", 100),
              "No se pudo leer el archivo /dev/zero: no es un archivo normal (es un dispositivo o "
              "una tubería).");
    // 2048 bytes against a 1024 bound gives TooLarge, with the bound written as "1 KB".
    writeFile(dir / "big", std::string(2048, 'x'));
    EXPECT_EQ(messageOf(dir / "big", 1024), "No se pudo leer el archivo " + (dir / "big").string() +
                                                ": es demasiado grande (el máximo es 1 KB).");
}
