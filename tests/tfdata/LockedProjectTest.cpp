// tfdata and a project an editor has open: the commands that write into the project are refused
// while another process holds the project's lock, the ones that only read go on, and a lock its
// process left behind when it ended is taken over with a notice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "ToolRun.h"

#ifdef TF_LOCK_HOLDER
namespace fs = std::filesystem;

namespace {
// Holds Map0001.lmu and TFPLAY.lmt, which are copied into each test's project.
const fs::path kMaps = fs::path(TF_TEST_DATA) / "storage" / "maps";

std::string q(const fs::path& p)
{
    return "'" + p.string() + "'";
}

// The lock_holder program holding the folder's lock until it is told to let go.
class THolder {
public:
    // The holder runs with its standard output in holder.out, next to the folder. The constructor
    // waits up to 200 × 50 ms for the holder's first line and then keeps whatever the file holds,
    // which may be nothing.
    explicit THolder(const fs::path& folder) : out(folder.parent_path() / "holder.out")
    {
        // Opening with "w" gives the test the holder's standard input, which Release writes to.
        pipe = popen((q(TF_LOCK_HOLDER) + " " + q(folder) + " >" + q(out)).c_str(), "w");
        for (int i = 0; i < 200 && ReadTextFile(out).find('\n') == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        line = ReadTextFile(out);
    }
    ~THolder() { Release(); }
    // Release does nothing once the pipe is closed. Because the destructor calls it, the lock is
    // let go even when an assertion ends the test early.
    void Release()
    {
        if (!pipe)
            return;
        // After the "release" line, pclose waits for the holder to end.
        std::fputs("release\n", pipe);
        pclose(pipe);
        pipe = nullptr;
    }
    std::string line; // "taken 0\n" when it has the lock

private:
    fs::path out;
    FILE* pipe = nullptr;
};

// Each test gets a project folder "Juego" with a map, a map tree and an empty ChipSet folder. A
// second copy of the map lies outside the project, as a source to write from.
class LockedProjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = ToolTestDir("locked-");
        project = dir / "Juego";
        fs::create_directories(project / "ChipSet");
        for (const char* f : {"Map0001.lmu", "TFPLAY.lmt"})
            fs::copy_file(kMaps / f, project / f);
        fs::copy_file(kMaps / "Map0001.lmu", dir / "Map0001.lmu");
        // The project map's bytes before any command, for checking that refused writes leave it as
        // it was.
        original = ReadTextFile(project / "Map0001.lmu");
    }
    TToolRun tfdata(const std::string& args) { return RunTfData(dir, args); }

    fs::path dir, project;
    std::string original;
};

TEST_F(LockedProjectTest, CommandsThatWriteTheProjectAreRefusedWhileAnEditorHasIt)
{
    THolder editor(project);
    ASSERT_EQ(editor.line, "taken 0\n");
    const fs::path map = project / "Map0001.lmu";
    const TToolRun dumped = tfdata("dump " + q(map));
    ASSERT_EQ(dumped.rc, 0);
    std::ofstream(dir / "map.json", std::ios::binary) << dumped.out;
    // Each of these commands writes into the project: into its map or into its ChipSet folder.
    const std::string writers[] = {
        "resave " + q(dir / "Map0001.lmu") + " " + q(map),
        "build " + q(dir / "map.json") + " " + q(map),
        "paint " + q(map) + " " + q(map) + " --layer lower --tool pen --tile 5010 --at 1,1",
        "import " + q(project) + " ChipSet " + q(dir / "Map0001.lmu"),
    };
    for (const std::string& args : writers) {
        SCOPED_TRACE(args);
        const TToolRun r = tfdata(args);
        EXPECT_EQ(r.rc, 1);
        EXPECT_NE(r.err.find(project.string() + ": El proyecto está abierto en otro editor ("),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("programa lock_holder, proceso "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("No se modifica mientras esté abierto."), std::string::npos) << r.err;
        // After each refusal the project map still holds its original bytes.
        EXPECT_EQ(ReadTextFile(map), original);
    }
    EXPECT_TRUE(fs::is_empty(project / "ChipSet"));
    // Reading is no harm, and writing outside the project neither.
    EXPECT_EQ(tfdata("validate " + q(map)).rc, 0);
    // Resaving from the project map into a file outside the project is allowed while the lock is
    // held.
    EXPECT_EQ(tfdata("resave " + q(map) + " " + q(dir / "copia.lmu")).rc, 0);

    editor.Release();
    // Once the holder has let go, the same write goes through with nothing on standard error.
    const TToolRun r = tfdata("resave " + q(dir / "Map0001.lmu") + " " + q(map));
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_NE(ReadTextFile(map), original) << "saved once more";
    EXPECT_FALSE(fs::exists(project / "TFPLAY.lck")) << "tfdata let go of the lock";
}

TEST_F(LockedProjectTest, TheLockOfAProcessThatEndedIsTakenOverWithANotice)
{
    // The child ends at once, so its process ID stands for a program that is no longer running.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0); // reaped: its number names no process now
    // Passing one less than the buffer size leaves the last byte zero, so host stays a terminated
    // string.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    {
        std::ofstream lock(project / "TFPLAY.lck", std::ios::binary);
        // The lock file holds the process ID, the program name and the host, one per line. The
        // notice quotes the program name and process ID from it.
        lock << child << "\nTaleforge\n" << host << "\n";
    }
    const TToolRun r =
        tfdata("resave " + q(dir / "Map0001.lmu") + " " + q(project / "Map0001.lmu"));
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("tfdata: aviso: " + project.string() +
                         ": se retira el bloqueo de un programa que ya no está en marcha ("),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("programa Taleforge, proceso " + std::to_string(child) + ")"),
              std::string::npos)
        << r.err;
    // The leftover lock is removed, and tfdata's own lock is gone again when it ends.
    EXPECT_FALSE(fs::exists(project / "TFPLAY.lck"));
}
} // namespace
#endif
