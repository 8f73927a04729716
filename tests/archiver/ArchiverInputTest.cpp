// The archiver given what is not a regular file where it reads one (a response file, an archive)
// or a list far beyond any real one: a clear refusal, in little time and memory.
#include "ArchiverTestSupport.h"
#include "BoundedRun.h"
#include "LhaError.h"
#include "UnlhaCommand.h"

#include <sys/stat.h>

namespace {
// The one reason both tests expect for /dev/zero and for the FIFO, the two inputs that exist but
// are not regular files.
const std::string kDevice = "no es un archivo normal (es un dispositivo o una tubería)";

// A list of one line of 50 MB: no name ends before the bound does.
void writeLongLine(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    // One block is 1<<20 = 1,048,576 bytes, and 50 blocks give 52,428,800 bytes with no newline,
    // far past the 4 MB bound named in the expected message.
    const std::string block(1 << 20, 'a');
    for (int i = 0; i < 50; ++i)
        out << block;
}
} // namespace

TEST(ArchiverInput, ResponseFilesAreRegularFilesOfABoundedSize)
{
    TTempDir tmp;
    fs::create_directory(tmp / "folder");
    // Nothing ever opens this FIFO for writing, so a reader that opened it and waited for data
    // would hang. Each case expects a refusal instead.
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    writeLongLine(tmp / "long.lst");
    const struct {
        fs::path List;
        std::string Reason;
    } cases[] = {
        {"/dev/zero", kDevice},
        {tmp / "pipe", kDevice},
        {tmp / "folder", "es una carpeta, no un archivo"},
        {tmp / "long.lst", "es demasiado grande (el máximo es 4 MB)"},
        {tmp / "none.lst", "no existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.List.string());
        std::string out;
        // Only the archive path is quoted. The @ argument names the list, and every case must end
        // with LhaFileError.
        EXPECT_EQ(RunUnlha("a \"" + (tmp / "x.lzh").string() + "\" @" + c.List.string(), out),
                  LhaFileError);
        // The message is compared whole: the fixed prefix, then the list path as given, then the
        // case's reason.
        EXPECT_EQ(out, "No se puede leer la lista " + c.List.string() + ": " + c.Reason);
        EXPECT_FALSE(fs::exists(tmp / "x.lzh"));
    }
}

TEST(ArchiverInput, TflhaRefusesWhatItCannotReadWithoutGrowingOrWaiting)
{
#ifndef TF_HAVE_TFLHA
    // GTEST_SKIP returns from the test body, so nothing below runs in a build without the tool.
    GTEST_SKIP() << "tools/tflha is not part of this build";
#endif
    TTempDir tmp;
    fs::create_directory(tmp / "folder");
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    writeLongLine(tmp / "long.lst");
    const std::string archive = (tmp / "game.lzh").string(), pipe = (tmp / "pipe").string();
    const struct {
        std::vector<std::string> Arguments;
        std::string Err;
    } cases[] = {
        {{"a", archive, "@/dev/zero"}, "No se puede leer la lista /dev/zero: " + kDevice},
        {{"a", archive, "@" + pipe}, "No se puede leer la lista " + pipe + ": " + kDevice},
        {{"a", archive, "@" + (tmp / "long.lst").string()},
         "No se puede leer la lista " + (tmp / "long.lst").string() +
             ": es demasiado grande (el máximo es 4 MB)"},
        {{"l", pipe}, "No se puede abrir el archivo: " + pipe},
        {{"x", pipe, (tmp / "out").string()}, "No se puede abrir el archivo: " + pipe},
        {{"t", "/dev/zero"}, "No se puede abrir el archivo: /dev/zero"},
        {{"l", (tmp / "folder").string()},
         "No se puede abrir el archivo: " + (tmp / "folder").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments.back());
        std::vector<std::string> argv = {std::string(TF_PROGRAM_DIR) + "/tflha"};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        // Each case runs through RunBounded with the limits given here. Both Finished() and the
        // status are checked, and Describe() is printed when either check fails.
        const TBoundedRun run = RunBounded(argv, {10000, TestMemoryLimitKb(100 * 1024)});
        EXPECT_TRUE(run.Finished()) << run.Describe();
        EXPECT_EQ(run.Status, LhaFileError) << run.Describe();
        EXPECT_EQ(run.Err, "tflha: " + c.Err + "\n");
        // Only the "a" cases name this archive, so for the list, test and extract cases this also
        // checks that nothing created it.
        EXPECT_FALSE(fs::exists(archive));
    }
}
