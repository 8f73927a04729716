// The battle test's file sequence: whatever fails, the project's database file ends as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "AtomicFile.h"
#include "BattleTestRun.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system temporary directory, removed with everything in it when the
// test's scope ends; the error_code overload of remove_all keeps a failed removal from throwing
// out of the destructor.
struct Folder {
    fs::path Path;
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "btest-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and
        // the returned name becomes the folder's path.
        Path = mkdtemp(pattern.data());
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Ldb() const { return Path / "TFPLAY.ldb"; }
    void Write(const std::string& bytes) const { std::ofstream(Ldb(), std::ios::binary) << bytes; }
    std::string Read() const
    {
        std::ifstream in(Ldb(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // True only when neither the backup file nor the no-file marker is left in the folder, which
    // is the state every finished run must leave.
    bool Clean() const
    {
        return !fs::exists(Path / kBattleTestBackupName) &&
               !fs::exists(Path / kBattleTestNoFileName);
    }
};

// The step at which the fake steps below break: by throwing, or, for NoStart, by the game
// reporting that it did not start.
enum Fail { None, Release, Save, SaveAfterWriting, RunFails, NoStart };

struct Recorder {
    int Released = 0, Recreated = 0, Ran = 0;
    std::string SeenByGame = "<none>";
};

// The lambdas keep references to f and r, so both must outlive the returned steps; each counts its
// calls in r and throws at the step chosen by fail.
TBattleTestSteps steps(const Folder& f, Recorder& r, Fail fail)
{
    TBattleTestSteps s;
    s.ReleaseSound = [&r, fail] {
        if (fail == Release)
            throw std::runtime_error("sonido");
        ++r.Released;
    };
    s.RecreateSound = [&r] { ++r.Recreated; };
    s.SaveDataBase = [&f, fail](const fs::path& folder) {
        EXPECT_EQ(folder, f.Path);
        if (fail == Save)
            throw std::runtime_error("disco lleno");
        f.Write("TEST DATABASE");
        // The database is already on disk when this throws, so the sequence must also undo a file
        // written halfway through a failing save.
        if (fail == SaveAfterWriting)
            throw std::runtime_error("tras escribir");
    };
    s.RunGame = [&f, &r, fail] {
        if (fail == RunFails)
            throw std::runtime_error("juego");
        ++r.Ran;
        // Records what the game would load at the moment it runs; the non-throwing cases expect
        // the saved test database here.
        r.SeenByGame = fs::exists(f.Ldb()) ? f.Read() : "<none>";
        return fail != NoStart;
    };
    return s;
}

} // namespace

TEST(BattleTestRun, EveryPathPutsBackTheExactPreviousFile)
{
    const struct {
        Fail fail;
        bool throws;
        TBattleTestOutcome outcome;
        // When ReleaseSound fails it throws before counting, so the sound was never released and
        // RecreateSound is expected zero times instead of once.
        bool released; // so recreated once
    } cases[] = {
        {None, false, TBattleTestOutcome::Played, true},
        {NoStart, false, TBattleTestOutcome::StartFailed, true},
        {Release, true, {}, false},
        {Save, true, {}, true},
        {SaveAfterWriting, true, {}, true},
        {RunFails, true, {}, true},
    };
    // Bytes no database would hold, and no file at all.
    for (const bool hadFile : {true, false}) {
        for (const auto& c : cases) {
            Folder f;
            // The explicit length keeps the embedded NUL, where a constructor that stops at the
            // first NUL would cut the string short.
            const std::string before = std::string("previous\0\xff bytes", 17);
            if (hadFile)
                f.Write(before);
            Recorder r;
            if (c.throws) {
                // The exception must come out of RunBattleTestSequence rather than being
                // swallowed, and the file checks below must still hold afterwards.
                EXPECT_THROW(RunBattleTestSequence(f.Path, steps(f, r, c.fail)), std::runtime_error)
                    << c.fail;
            } else {
                EXPECT_EQ(RunBattleTestSequence(f.Path, steps(f, r, c.fail)), c.outcome) << c.fail;
                EXPECT_EQ(r.SeenByGame, "TEST DATABASE");
            }
            // The file exists afterwards only if it existed before: a folder without a database
            // must not keep the test database the sequence wrote.
            EXPECT_EQ(fs::exists(f.Ldb()), hadFile) << c.fail << hadFile;
            if (hadFile) {
                EXPECT_EQ(f.Read(), before) << c.fail;
            }
            EXPECT_TRUE(f.Clean()) << c.fail;
            EXPECT_EQ(r.Recreated, c.released ? 1 : 0) << c.fail;
        }
    }
}

TEST(BattleTestRun, ABackupThatCannotBeWrittenStopsBeforeAnythingIsWritten)
{
    Folder f;
    f.Write("previous");
    // A folder where the backup would go: it cannot be replaced by a file.
    fs::create_directories(f.Path / kBattleTestBackupName / "x");
    Recorder r;
    EXPECT_EQ(RunBattleTestSequence(f.Path, steps(f, r, None)), TBattleTestOutcome::BackupFailed);
    EXPECT_EQ(f.Read(), "previous");
    // Nothing was released, run or recreated: the sequence stops before its first step when the
    // backup cannot be made.
    EXPECT_EQ(r.Released, 0);
    EXPECT_EQ(r.Ran, 0);
    EXPECT_EQ(r.Recreated, 0);
    EXPECT_FALSE(fs::exists(f.Path / kBattleTestNoFileName));
}

TEST(BattleTestRun, AKillWhileTheGameRunsIsUndoneOnTheNextOpening)
{
    for (const bool hadFile : {true, false}) {
        Folder f, crashed;
        if (hadFile)
            f.Write("author's database");
        Recorder r;
        TBattleTestSteps s = steps(f, r, None);
        // The editor dies while the game runs: what is on the disk then is all that is left.
        s.RunGame = [&] {
            fs::copy(f.Path, crashed.Path,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            return true;
        };
        RunBattleTestSequence(f.Path, s);
        EXPECT_EQ(crashed.Read(), "TEST DATABASE");
        EXPECT_FALSE(crashed.Clean());

        // Recovery restores the author's file, or removes the test file when there was none, and
        // returns true; the second call at the end finds nothing and returns false.
        EXPECT_TRUE(RecoverBattleTestBackup(crashed.Path));
        EXPECT_EQ(fs::exists(crashed.Ldb()), hadFile);
        if (hadFile) {
            EXPECT_EQ(crashed.Read(), "author's database");
        }
        EXPECT_TRUE(crashed.Clean());
        EXPECT_FALSE(RecoverBattleTestBackup(crashed.Path)); // nothing more to do

        // A test started on such a folder first puts the author's file back, then backs it up.
        if (hadFile) {
            // Leaves a backup in the crashed folder again and overwrites the database as the game
            // would; a new run must recover the author's file before it makes its own backup.
            fs::copy(f.Path / "TFPLAY.ldb", crashed.Path / kBattleTestBackupName);
            crashed.Write("left by the game");
            Recorder again;
            RunBattleTestSequence(crashed.Path, steps(crashed, again, None));
            EXPECT_EQ(crashed.Read(), "author's database");
        }
    }
}
