/*
 * Tests how material files are found. A name counts only when it is bare: not empty, not "." or
 * "..", with no separator or NUL. Names compare without regard to case for letters of the code
 * page, while other bytes must match exactly. The lookup finds a file by base name and an ordered
 * extension list inside one folder only.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MaterialLookup.h"

namespace fs = std::filesystem;

TEST(MaterialLookup, OnlyBareNamesAreNames)
{
    for (const char* bad : {"", ".", "..", "../Title", "a/b", "a\\b", "/etc/passwd"})
        EXPECT_FALSE(MaterialNameIsBare(bad)) << bad;
    // The explicit length keeps the embedded NUL, which a plain C string would cut off.
    EXPECT_FALSE(MaterialNameIsBare(std::string_view("a\0b", 3)));
    for (const char* good : {"Hero1", "..Hero", "Ciudad Atlántica", "a.b"})
        EXPECT_TRUE(MaterialNameIsBare(good)) << good;
}

TEST(MaterialLookup, LetterCaseIsIgnoredForEveryLetterOfTheCodePage)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Hero1.png", "HERO1.PNG", true},
        {"atlántica.png", "ATLÁNTICA.png", true},
        {"œuvre.bmp", "Œuvre.bmp", true},
        {"ÿ.bmp", "Ÿ.bmp", true},
        {"straße", "STRASSE", false}, // no expansions: one letter is one letter
        {"a×b", "a÷b", false},        // signs, not letters
        {"Hero", "Hero1", false},
        {"\xff\xfe", "\xff\xfe", true}, // not UTF-8: the same bytes only
        {"\xff\xfe", "\xff\xfd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameFileNameNoCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(MaterialLookup, FindsTheFirstExtensionInAnySpellingAndNothingOutside)
{
    const fs::path dir = fs::path(testing::TempDir()) / "material-lookup";
    fs::remove_all(dir);
    // A folder named Logo.png must not be returned as the png material.
    fs::create_directories(dir / "Title" / "Logo.png"); // a folder is never a material
    for (const char* f : {"Title/LOGO.BMP", "Title/Logo.xyz", "Title/Océano.png", "secret.png"})
        std::ofstream(dir / f) << "x";
    const std::vector<std::string> exts = {"bmp", "png", "xyz"};
    // Extension order decides: bmp comes first, so LOGO.BMP wins whatever its case.
    EXPECT_EQ(FindMaterialFile(dir / "Title", "logo", exts), dir / "Title" / "LOGO.BMP");
    EXPECT_EQ(FindMaterialFile(dir / "Title", "Logo", {"png", "xyz"}), dir / "Title" / "Logo.xyz");
    EXPECT_EQ(FindMaterialFile(dir / "Title", "OCÉANO", exts), dir / "Title" / "Océano.png");
    // A name that climbs out of the folder finds nothing, even though secret.png exists.
    EXPECT_TRUE(FindMaterialFile(dir / "Title", "../secret", exts).empty());
    EXPECT_TRUE(FindMaterialFile(dir / "Title", "Missing", exts).empty());
    // A missing folder yields an empty path rather than an error.
    EXPECT_TRUE(FindMaterialFile(dir / "Absent", "Logo", exts).empty());
}
