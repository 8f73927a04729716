/*
 * Checks ParsePlayArgs on command lines split into words. The editor's test-play and battle-test
 * lines, and the empty line a shortcut passes, must be accepted with the mode, title, screen and
 * troop they carry. Malformed lines must be refused with a non-empty error. The options after the
 * three fixed words are checked too: --saves takes one folder once, --break and --watch need
 * headless play, and --debug-link works in test play only. Each case runs under SCOPED_TRACE, so a
 * failure names the line that caused it.
 */
#include "PlayArgs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
using TMode = TPlayArgs::TMode;

// One line the parser must accept, with the fields it must derive from it; Troop stays 0 when the
// mode takes no troop.
struct TAccepted {
    const char* Line;
    TMode Mode;
    bool ShowTitle, FullScreen;
    int Troop;
};

// Splits on whitespace the way unquoted shell arguments arrive, so an empty line gives no words
// and a trailing space adds no empty word.
std::vector<std::string> words(const char* line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}
} // namespace

TEST(PlayArgs, AcceptsWhatTheEditorWritesAndTheInstalledStart)
{
    // The lowercase line shows that mode and option words match in any case and that the title and
    // screen words may come in either order. The empty line must give Play with the title shown in
    // full screen.
    const TAccepted cases[] = {
        {"TestPlay HideTitle Window", TMode::TestPlay, false, false, 0},
        {"TestPlay ShowTitle FullScreen", TMode::TestPlay, true, true, 0},
        {"BattleTest HideTitle Window 5", TMode::BattleTest, false, false, 5},
        {"BattleTest HideTitle FullScreen 9999", TMode::BattleTest, false, true, 9999},
        {"testplay window showtitle", TMode::TestPlay, true, false, 0},
        // The shortcut an installed game gets carries no words: the player's start.
        {"", TMode::Play, true, true, 0},
    };
    for (const TAccepted& c : cases) {
        SCOPED_TRACE(c.Line);
        const TPlayArgsResult r = ParsePlayArgs(words(c.Line));
        // An ASSERT inside the loop ends the whole test at the first refused line and prints the
        // parser's reason, instead of comparing fields of a failed result.
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(r.Args.Mode, c.Mode);
        EXPECT_EQ(r.Args.ShowTitle, c.ShowTitle);
        EXPECT_EQ(r.Args.FullScreen, c.FullScreen);
        EXPECT_EQ(r.Args.TroopID, c.Troop);
    }
}

TEST(PlayArgs, RefusesLinesItDoesNotUnderstand)
{
    // Between them, these lines break each rule: the word count, repeated or conflicting words, a
    // troop missing or given without a battle test, a troop outside 1..9999, and trailing junk
    // after the troop.
    const char* refused[] = {
        "TestPlay",                        // missing title and screen words
        "TestPlay HideTitle",              // missing the screen word
        "HideTitle Window",                // missing the mode
        "TestPlay HideTitle Window Extra", // unknown word
        "TestPlay TestPlay HideTitle Window",
        "TestPlay ShowTitle HideTitle Window",
        "BattleTest HideTitle Window",   // no troop
        "BattleTest HideTitle Window 0", // troop IDs start at 1
        "BattleTest HideTitle Window -3",
        "BattleTest HideTitle Window 12345", // more digits than any troop ID
        "BattleTest HideTitle Window 5 6",
        "TestPlay HideTitle Window 5", // a troop only goes with a battle test
        "BattleTest HideTitle Window 5x",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        const TPlayArgsResult r = ParsePlayArgs(words(line));
        EXPECT_FALSE(r.Ok);
        // A refusal must always carry a message for the user, never just a false flag.
        EXPECT_FALSE(r.Error.empty());
    }
}

TEST(PlayArgs, SavesNamesTheFolderOfTheSaveFilesOnce)
{
    const TPlayArgsResult r = ParsePlayArgs(words("TestPlay HideTitle Window --saves /tmp/mis"));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Args.SavesFolder, "/tmp/mis");
    // Without the option the folder stays empty, so the caller can tell that no saves folder was
    // named.
    EXPECT_TRUE(ParsePlayArgs(words("TestPlay HideTitle Window")).Args.SavesFolder.empty());
    // The option is refused both when it has no folder after it and when it is given twice.
    for (const char* line : {"TestPlay HideTitle Window --saves", "TestPlay HideTitle Window "
                                                                  "--saves a --saves b"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParsePlayArgs(words(line)).Ok);
    }
}

TEST(PlayArgs, BreakpointsAndWatchesGoWithHeadlessPlayAndRepeat)
{
    // This prefix turns on headless play with its input and state files; --break and --watch are
    // accepted only after it.
    const char* headless = "TestPlay HideTitle Window --headless --input k --state s ";
    const TPlayArgsResult r = ParsePlayArgs(
        words((std::string(headless) + "--break 2:3:1:4 --break common:5:2 --watch variable:7 "
                                       "--watch switch:1")
                  .c_str()));
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(r.Args.Breakpoints.size(), 2u);
    // The second breakpoint prints back exactly as it was given, so the three-part common form
    // survives parsing.
    EXPECT_EQ(ScriptPlaceText(r.Args.Breakpoints[1]), "common:5:2");
    ASSERT_EQ(r.Args.Watches.size(), 2u);
    EXPECT_TRUE(r.Args.Watches[1].Switch);
    // Refused cases: a breakpoint in windowed play, a map breakpoint with only three parts, a
    // watch of an unknown kind, and a watch with no value.
    for (const std::string& line :
         {std::string("TestPlay HideTitle Window --break 2:3:1:4"),
          std::string(headless) + "--break 2:3:1", std::string(headless) + "--watch item:3",
          std::string(headless) + "--watch"}) {
        SCOPED_TRACE(line);
        const TPlayArgsResult bad = ParsePlayArgs(words(line.c_str()));
        EXPECT_FALSE(bad.Ok);
        EXPECT_FALSE(bad.Error.empty());
    }
}

TEST(PlayArgs, TheDebuggingLinkGoesWithTestPlayOnly)
{
    for (const char* line :
         {"TestPlay HideTitle Window --debug-link /tmp/x/debug.sock",
          "TestPlay ShowTitle Window --headless --input k --state s --debug-link /tmp/d.sock"}) {
        SCOPED_TRACE(line);
        const TPlayArgsResult r = ParsePlayArgs(words(line));
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_TRUE(r.Args.DebugLink.ends_with(".sock"));
    }
    // The link is refused in a battle test, without any mode, without a path, when given twice,
    // and together with --break or --watch even in headless test play.
    for (const char* line :
         {"BattleTest HideTitle Window 1 --debug-link /tmp/d.sock", "--debug-link /tmp/d.sock",
          "TestPlay HideTitle Window --debug-link",
          "TestPlay HideTitle Window --debug-link a --debug-link b",
          "TestPlay HideTitle Window --headless --input k --state s --debug-link a --break 1:1:1:1",
          "TestPlay HideTitle Window --headless --input k --state s --debug-link a --watch "
          "switch:1"}) {
        SCOPED_TRACE(line);
        const TPlayArgsResult bad = ParsePlayArgs(words(line));
        EXPECT_FALSE(bad.Ok);
        EXPECT_FALSE(bad.Error.empty());
    }
}
