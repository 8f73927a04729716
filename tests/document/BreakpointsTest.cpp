// The project's breakpoint file: what is set comes back after reopening, lines whose script got
// shorter or went away are dropped with one note, and a file that is not ours cannot hurt.
#include "Breakpoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TScriptPlace place(const std::string& text)
{
    std::string error;
    return *ParseScriptPlace(text, error);
}

class BreakpointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("tf-breakpoints-" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    std::string fileText() const
    {
        std::ifstream in(Folder / kBreakpointFileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const std::string& text) const
    {
        std::ofstream(Folder / kBreakpointFileName) << text;
    }

    fs::path Folder;
    // Every script has 10 lines, but map 2's event 3 page 1 has 4 and common event 9 is gone.
    TBreakpoints::TLineCount Lines = [](const TScriptPlace& s) {
        if (s == ScriptOf(place("2:3:1:1")))
            return 4;
        if (s == ScriptOf(place("common:9:1")))
            return 0;
        return 10;
    };
};

TEST_F(BreakpointsTest, ChangesAreWrittenAtOnceAndComeBack)
{
    TBreakpoints marks;
    EXPECT_EQ(marks.Load(Folder, Lines), "");
    int told = 0;
    marks.Changed.Connect([&] { ++told; });
    marks.Toggle(place("1:2:1:5"));
    marks.Set(place("common:4:2"), true);
    marks.Set(place("troop:7:2:3"), true);
    marks.Set(place("1:2:1:5"), true); // already there: nothing happens
    EXPECT_EQ(told, 3);
    EXPECT_TRUE(marks.WriteError().empty());
    EXPECT_EQ(fileText(), "1:2:1:5\ncommon:4:2\ntroop:7:2:3\n");

    TBreakpoints again;
    EXPECT_EQ(again.Load(Folder, Lines), "");
    EXPECT_EQ(again.Places(), marks.Places());
    EXPECT_TRUE(again.Has(place("troop:7:2:3")));

    // A script's marks moved together (lines inserted above them), then all taken away.
    again.SetLinesOf(ScriptOf(place("1:2:1:1")), {7, 2, 7});
    EXPECT_EQ(again.LinesOf(ScriptOf(place("1:2:1:1"))), (std::vector<int>{2, 7}));
    again.Toggle(place("common:4:2"));
    again.Toggle(place("troop:7:2:3"));
    again.SetLinesOf(ScriptOf(place("1:2:1:1")), {});
    EXPECT_TRUE(again.Places().empty());
    EXPECT_FALSE(fs::exists(Folder / kBreakpointFileName)) << "no breakpoints, no file";
}

TEST_F(BreakpointsTest, LinesThatNoLongerExistAreDroppedWithOneNote)
{
    writeFile("2:3:1:4\n2:3:1:5\ncommon:9:1\n\nnot a place\r\n1:1:1:99999\n1:1:1:2\r\n");
    TBreakpoints marks;
    const std::string note = marks.Load(Folder, Lines);
    EXPECT_NE(note.find("Se quitaron 3 puntos de parada"), std::string::npos) << note;
    EXPECT_NE(note.find("2:3:1:5"), std::string::npos);
    EXPECT_NE(note.find("common:9:1"), std::string::npos);
    EXPECT_NE(note.find("1:1:1:99999"), std::string::npos);
    EXPECT_EQ(note.find("2:3:1:4"), std::string::npos);
    ASSERT_EQ(marks.Places().size(), 2u);
    // Written again without them, so the note is said once.
    EXPECT_EQ(fileText(), "1:1:1:2\n2:3:1:4\n");
    TBreakpoints again;
    EXPECT_EQ(again.Load(Folder, Lines), "");
}

TEST_F(BreakpointsTest, AFileThatIsNotOursIsRefusedNotRead)
{
    // Larger than a file of breakpoints can be: read no further.
    writeFile(std::string(2 << 20, 'x'));
    TBreakpoints marks;
    EXPECT_NE(marks.Load(Folder, Lines).find("No se pudieron leer"), std::string::npos);
    EXPECT_TRUE(marks.Places().empty());
    // A folder in the file's place: writing fails and says why, nothing breaks.
    fs::remove(Folder / kBreakpointFileName);
    fs::create_directory(Folder / kBreakpointFileName);
    marks.Load(Folder, Lines);
    marks.Toggle(place("1:1:1:1"));
    EXPECT_TRUE(marks.Has(place("1:1:1:1")));
    EXPECT_FALSE(marks.WriteError().empty());
}

} // namespace

namespace {
// Pages of an event or troop are renumbered when one is put in or taken out; the marks of the
// other events and troops and of common events stay; given up, all comes back.
TEST(Breakpoints, PagesPutInOrTakenOutMoveTheLaterPagesMarks)
{
    TBreakpoints marks;
    for (const char* p : {"1:2:1:4", "1:2:2:1", "1:2:3:5", "1:3:2:1", "2:2:2:1", "troop:4:2:1",
                          "troop:5:2:1", "common:2:2"})
        marks.Set(place(p), true);
    const std::vector<TScriptPlace> before = marks.Places();
    marks.MarkBeforeEdits();
    marks.PageInserted(place("1:2:2:1"), 2);
    marks.PageRemoved(place("troop:4:1:1"), 2);
    marks.PageRemoved(place("1:2:1:1"), 1);
    std::vector<std::string> now;
    for (const TScriptPlace& p : marks.Places())
        now.push_back(ScriptPlaceText(p));
    EXPECT_EQ(now, (std::vector<std::string>{"1:2:2:1", "1:2:3:5", "1:3:2:1", "2:2:2:1",
                                             "common:2:2", "troop:5:2:1"}));
    marks.UndoEdits();
    EXPECT_EQ(marks.Places(), before);
}
} // namespace
