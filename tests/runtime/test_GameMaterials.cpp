/*
 * Tests how game material files are found and decoded. SetUp builds a sandbox holding a project
 * folder and a runtime package folder, and stores the package path. roots() turns the project
 * folder into search roots, which ResolveGameMaterialIn is checked against. Other tests cover a
 * game flagged as fully packaged, falling back to the package beside the editor when no path is
 * stored, and loading paletted pictures through LoadGameImage.
 */
#include "GameMaterials.h"

#include "IniFile.h"
#include "RegistryStore.h"
#include "Settings.h"
#include "TestSandbox.h"
#include "VireoImageFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Fixture whose sandbox holds a project folder, game, and a package folder, rtp. Some names exist
// in both, some only in rtp, and some in two formats.
class GameMaterialsTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        WriteFile("game/CharSet/Heroe.png");
        WriteFile("game/Music/Campo.MID");
        WriteFile("rtp/CharSet/Heroe.png");
        WriteFile("rtp/CharSet/Aldeanos.bmp");
        WriteFile("rtp/CharSet/Aldeanos.png");
        WriteFile("rtp/Title/Titulo.xyz");
        WriteFile("rtp/Music/Batalla.mp3");
        WriteFile("rtp/Music/Batalla.wav");
        // Storing rtp as the package path is what lets roots() search it after the project. The
        // full-package test later expects it back as rtp/ with a trailing slash.
        WriteRuntimePackagePathValue(Path("rtp"));
    }
    TGameMaterialRoots roots() { return GameMaterialRootsOf(Path("game").toStdString()); }
    std::string path(const char* relative) { return Path(relative).toStdString(); }
};

// Saves a width by height 8-bit paletted picture: column 0 uses index 0, column 1 uses index 1
// (200, 10, 20) and every later column uses index 2 (0, 0, 255).
void writePicture(const QString& file, int width, int height)
{
    TVireoBitmap picture(width, height, 8);
    picture.Palette[1] = {200, 10, 20, 0};
    picture.Palette[2] = {0, 0, 255, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.ScanLine(y)[x] = std::uint8_t(x == 0 ? 0 : x == 1 ? 1 : 2);
    SaveImageFile(picture, file.toStdString());
}
} // namespace

TEST_F(GameMaterialsTest, ProjectFirstThenRunTimePackageInExtensionOrder)
{
    struct TCase {
        const char* Folder;
        const char* Name;
        const char* Expected; // relative to the sandbox, empty for none
    };
    // The project folder wins over the package (Heroe), and names match without regard to case
    // (aldeanos, campo). Where both exist, .bmp is chosen before .png and .wav before .mp3. A
    // missing name, a name climbing out with .., an empty name or an unknown folder each give an
    // empty result.
    const TCase cases[] = {
        {"CharSet", "Heroe", "game/CharSet/Heroe.png"},
        {"CharSet", "aldeanos", "rtp/CharSet/Aldeanos.bmp"},
        {"Title", "Titulo", "rtp/Title/Titulo.xyz"},
        {"Music", "campo", "game/Music/Campo.MID"},
        {"Music", "Batalla", "rtp/Music/Batalla.wav"},
        {"CharSet", "Nadie", ""},
        {"CharSet", "../CharSet/Heroe", ""},
        {"CharSet", "", ""},
        {"NoFolder", "Heroe", ""},
    };
    const TGameMaterialRoots where = roots();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Folder) + "/" + c.Name);
        const std::string expected = *c.Expected ? path(c.Expected) : std::string();
        EXPECT_EQ(ResolveGameMaterialIn(where, c.Folder, c.Name), expected);
    }
}

TEST_F(GameMaterialsTest, AGamePackedWithThePackageNeverLooksOutside)
{
    // Flagging the game as fully packaged empties the package root, so Aldeanos, present only in
    // rtp, is no longer found.
    ASSERT_TRUE(SetFullPackageFlag(Path("game"), true));
    const TGameMaterialRoots where = roots();
    EXPECT_TRUE(where.RuntimePackage.empty());
    EXPECT_EQ(ResolveGameMaterialIn(where, "CharSet", "Heroe"), path("game/CharSet/Heroe.png"));
    EXPECT_EQ(ResolveGameMaterialIn(where, "CharSet", "Aldeanos"), "");

    ASSERT_TRUE(SetFullPackageFlag(Path("game"), false));
    EXPECT_EQ(roots().RuntimePackage, path("rtp/"));
}

TEST_F(GameMaterialsTest, WithoutAStoredPathThePackageBesideTheEditorIsUsedAndNothingIsWritten)
{
    // With the stored path deleted and no editor path yet, no package is found. The editor's
    // ApplicationPath then supplies its RTP subfolder, while the stored value stays empty.
    RegistryStore(RegistryStore::Hive::User, kSharedKey).DeleteValue("RuntimePackagePath");
    EXPECT_TRUE(InstalledRuntimePackage().empty());
    WriteFile("editor/RTP/CharSet/Heroe.png");
    RegistryStore(RegistryStore::Hive::User, kEditorKey)
        .WriteString("ApplicationPath", Path("editor/"));
    EXPECT_EQ(InstalledRuntimePackage(), path("editor/RTP/"));
    EXPECT_TRUE(ReadRuntimePackagePathValue().isEmpty());
}

TEST_F(GameMaterialsTest, PicturesLoadThroughOurCodecsWithIndexZeroTransparentOnRequest)
{
    for (const char* ext : {"png", "bmp", "xyz"}) {
        SCOPED_TRACE(ext);
        const QString file = Path(QStringLiteral("pic.") + ext);
        writePicture(file, 3, 2);
        const TCanvas sprite = LoadGameImage(file.toStdString(), true);
        ASSERT_EQ(sprite.Width(), 3);
        ASSERT_EQ(sprite.Height(), 2);
        // Column 0 holds index 0, which becomes fully transparent on request; loaded with false,
        // the test expects index 0 at (0, 0) as opaque black.
        EXPECT_EQ(AlphaOf(sprite.Pixel(0, 1)), 0);
        EXPECT_EQ(sprite.Pixel(1, 1), Argb(200, 10, 20));
        EXPECT_EQ(sprite.Pixel(2, 0), Argb(0, 0, 255));
        const TCanvas backdrop = LoadGameImage(file.toStdString(), false);
        EXPECT_EQ(backdrop.Pixel(0, 0), Argb(0, 0, 0));
    }
    // A .png whose body is not a valid image yields a null canvas and fills the error text; a file
    // that does not exist also yields null.
    WriteFile("broken.png", "\x89PNG\r\n\x1a\n-not really");
    std::string error;
    EXPECT_TRUE(LoadGameImage(path("broken.png"), true, &error).Null());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(LoadGameImage(path("missing.png")).Null());
}
