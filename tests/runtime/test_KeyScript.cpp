/*
 * Tests ParseKeyPresses and TKeyScript, which turn lines of the form FRAME KEY or FRAME KEY hold N
 * into the key events due on each frame. Also tests ReadKeyPressFile, which reads such lines from
 * a file of at most kMaxKeyFileSize bytes and prefixes each fault with the file's path.
 */
#include "KeyScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
using K = TInputEvent::TKind;

// One expected frame: the kinds and keys At should return for it, in order.
struct TDue {
    long Frame;
    std::vector<std::pair<K, TKey>> Events;
};

// Reduces events to kind and key pairs so they compare directly with TDue's lists.
std::vector<std::pair<K, TKey>> kinds(const std::vector<TInputEvent>& events)
{
    std::vector<std::pair<K, TKey>> out;
    for (const TInputEvent& e : events)
        out.emplace_back(e.Kind, e.Key);
    return out;
}
} // namespace

TEST(KeyScript, PressesGoDownAtTheirFrameAndUpAfterTheirHold)
{
    std::vector<TKeyPress> presses;
    std::string error;
    ASSERT_TRUE(
        ParseKeyPresses("8 right\n0 up\n5 right hold 3\n9 cancel\n9 decision\n", presses, error))
        << error;
    const TKeyScript script(presses);
    // Lines may come in any frame order. A press with no hold goes up one frame later (up: 0 then
    // 1), and right at 5 with hold 3 is due up at 8. Cancel maps to X and decision to Enter, and a
    // frame with nothing due gives an empty list.
    const TDue cases[] = {
        {0, {{K::KeyDown, TKey::Up}}},
        {1, {{K::KeyUp, TKey::Up}}},
        {2, {}},
        {5, {{K::KeyDown, TKey::Right}}},
        // The held right ends the frame it is pressed again: up first, then down anew.
        {8, {{K::KeyUp, TKey::Right}, {K::KeyDown, TKey::Right}}},
        // Cancel is not Esc, which would end the game.
        {9, {{K::KeyUp, TKey::Right}, {K::KeyDown, TKey::X}, {K::KeyDown, TKey::Enter}}},
        {10, {{K::KeyUp, TKey::X}, {K::KeyUp, TKey::Enter}}},
        {11, {}},
    };
    for (const TDue& c : cases) {
        SCOPED_TRACE(c.Frame);
        EXPECT_EQ(kinds(script.At(c.Frame)), c.Events);
    }
}

TEST(KeyScript, AKeyFileIsReadUpToItsBoundAndItsFaultsNameTheFile)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "key-files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    auto write = [&](const char* name, const std::string& text) {
        // Writes in binary mode so the text keeps its exact bytes, then returns the full path.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string good = write("good.txt", "# walk\n0 up\n30 right hold 2\n");
    const std::string bad = write("bad.txt", "5 jump\n");
    // One comment line each: exactly the bound, and a byte over it.
    const std::string limit = write("limit.txt", "#" + std::string(kMaxKeyFileSize - 1, 'x'));
    const std::string large = write("large.txt", "#" + std::string(kMaxKeyFileSize, 'x'));
    std::vector<TKeyPress> presses;
    std::string error;
    ASSERT_TRUE(ReadKeyPressFile(good, presses, error)) << error;
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1].Frame, 30);
    EXPECT_EQ(presses[1].Hold, 2);
    presses.clear();
    // A file holding only a comment and exactly at the bound is accepted and adds no presses.
    EXPECT_TRUE(ReadKeyPressFile(limit, presses, error)) << error;
    EXPECT_TRUE(presses.empty());
    // Each refusal is the path, a colon and a fixed text; a parse fault adds the line number as
    // well.
    const struct {
        std::string File, Error;
    } refused[] = {
        {bad, bad + ": line 1: expected \"FRAME KEY\" or \"FRAME KEY hold N\""},
        {large, large + ": es demasiado grande (el máximo es 8 MB)"},
        {(dir / "folder").string(), (dir / "folder").string() + ": es una carpeta, no un archivo"},
        {(dir / "none").string(), (dir / "none").string() + ": no existe"},
    };
    for (const auto& r : refused) {
        error.clear();
        EXPECT_FALSE(ReadKeyPressFile(r.File, presses, error));
        EXPECT_EQ(error, r.Error);
    }
}
