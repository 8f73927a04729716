// tfdata animation: a small project's animation drawn frame by frame and as a strip, compared
// with pictures of the tool's own output that were checked by eye; and its answers to bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "DataBase.h"
#include "LD_Animation.h"
#include "LD_Monster.h"
#include "LD_System.h"
#include "ToolRun.h"
#include "VireoImageFile.h"

namespace fs = std::filesystem;

namespace {

// 25 patterns, each a disc of its own colour on transparent ground, with a lighter rim.
TVireoBitmap battleGraphic()
{
    // A 5 × 5 grid of 96-pixel cells. Pattern n is centred at (n%5*96+48, n/5*96+48) with radius
    // 20+n, so pattern 24 sits in the bottom-right cell at (432, 432) with radius 44. Palette
    // entry 1+2n fills the inside (d < r−4), entry 2+2n fills the 4-pixel rim, and index 0 stays
    // as the ground.
    TVireoBitmap bmp(480, 480, 8);
    for (int n = 0; n < 25; ++n) {
        bmp.Palette[std::size_t(1 + 2 * n)] = {uint8_t(60 + 8 * n), uint8_t(220 - 8 * n),
                                               uint8_t(40 + 6 * n), 0};
        bmp.Palette[std::size_t(2 + 2 * n)] = {255, 255, uint8_t(120 + 4 * n), 0};
        const int cx = n % 5 * 96 + 48, cy = n / 5 * 96 + 48, r = 20 + n;
        for (int y = cy - 48; y < cy + 48; ++y)
            for (int x = cx - 48; x < cx + 48; ++x) {
                const double d = std::hypot(x - cx + 0.5, y - cy + 0.5);
                if (d < r)
                    bmp.ScanLine(y)[x] = uint8_t(d < r - 4 ? 1 + 2 * n : 2 + 2 * n);
            }
    }
    return bmp;
}

// A 64 × 48 blob standing on its bottom edge.
TVireoBitmap enemyBattler()
{
    // Pixels inside the ellipse with half-axes 32 and 48, centred on the bottom edge at (31.5,
    // 47.5), get index 1. Only the upper half of that ellipse falls inside the bitmap, so the blob
    // rests on row 47.
    TVireoBitmap bmp(64, 48, 8);
    bmp.Palette[1] = {90, 160, 230, 0};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (std::hypot((x - 31.5) / 32, (y - 47.5) / 48) < 1)
                bmp.ScanLine(y)[x] = 1;
    return bmp;
}

class AnimationCommand : public ::testing::Test {
protected:
    // Writes both pictures, then a database whose animation 1 has three frames and whose preview
    // enemy is monster 1 drawn with Slime. Animation 2 names a graphic that is never written.
    void SetUp() override
    {
        Dir = ToolTestDir("anim_");
        fs::create_directories(Dir / "Battle");
        fs::create_directories(Dir / "Monster");
        SaveImageFile(battleGraphic(), Dir / "Battle" / "Burst.png");
        SaveImageFile(enemyBattler(), Dir / "Monster" / "Slime.png");
        TVudDataBase db;
        db.Reset();
        TVudMonsterItem* slime = db.Monsters().Obtain(1);
        slime->BattlerName = "Slime";
        db.System().AnimPreviewEnemy = 1;
        TVudAnimationItem* a = db.Animations().Obtain(1);
        a->Name = "Burst";
        a->AnimationName = "burst";
        a->Position = 1;
        a->SetFrameCount(3);
        auto cell = [&](int frame, int pattern, int x, int y) {
            TVudAnimationCellItem* c = a->Frames.At(frame)->Cells.Append();
            c->PatternIndex = pattern, c->X = x, c->Y = y;
            return c;
        };
        // The cells vary zoom, transparency, red, visibility and saturation, so each of these
        // settings is fixed by the golden pictures.
        cell(0, 0, 0, 0);
        cell(1, 6, -40, 0)->Zoom = 150;
        TVudAnimationCellItem* glow = cell(1, 12, 40, 10);
        glow->Transparency = 50, glow->Red = 160;
        cell(1, 3, 0, 0)->Visible = 0;
        TVudAnimationCellItem* grey = cell(2, 24, 0, -20);
        grey->Zoom = 60, grey->Saturation = 0;
        TVudAnimationItem* missing = db.Animations().Obtain(2);
        missing->AnimationName = "Nowhere";
        missing->Frames.At(0)->Cells.Append();
        db.SaveToFile(Dir / "TFPLAY.ldb");
    }

    // The output compared with the picture under tests/data/tfdata; TF_UPDATE_GOLDEN=1 writes it.
    void expectGolden(const fs::path& out, const std::string& golden)
    {
        const fs::path want = fs::path(TF_TEST_DATA) / "tfdata" / golden;
        // With TF_UPDATE_GOLDEN set, the output is copied over the reference first, so the
        // comparison below passes. Both pictures are compared at 24 bits, so the files' own
        // palettes don't matter.
        if (std::getenv("TF_UPDATE_GOLDEN")) {
            fs::create_directories(want.parent_path());
            fs::copy_file(out, want, fs::copy_options::overwrite_existing);
        }
        TVireoBitmap a, b;
        LoadImageFile(a, out);
        LoadImageFile(b, want);
        const TVireoBitmap x = a.ConvertedTo24Bit(), y = b.ConvertedTo24Bit();
        ASSERT_EQ(x.Width(), y.Width());
        ASSERT_EQ(x.Height(), y.Height());
        // Counts the differing rows instead of stopping at the first one, so a failure shows how
        // many rows differ.
        int differing = 0;
        for (int row = 0; row < x.Height(); ++row)
            differing += std::memcmp(x.ScanLine(row), y.ScanLine(row), x.BytesPerLine()) != 0;
        EXPECT_EQ(differing, 0) << golden << ": rows differ";
    }

    // The single quotes keep each path as one argument inside the command string.
    std::string db() const { return "'" + (Dir / "TFPLAY.ldb").string() + "'"; }
    std::string out(const char* name) const { return "'" + (Dir / name).string() + "'"; }

    fs::path Dir;
};

TEST_F(AnimationCommand, FramesAndStripAsTheEditorsViewShowsThem)
{
    // --frame 2 is the second of three frames. The bad-input cases refuse 0 and 4, so frames count
    // from 1.
    TToolRun r = RunTfData(Dir, "animation " + db() + " 1 " + out("frame2.png") + " --frame 2");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    expectGolden(Dir / "frame2.png", "animation-frame2.png");

    r = RunTfData(Dir, "animation " + db() + " 1 " + out("strip.png") + " --strip --project '" +
                           Dir.string() + "'");
    ASSERT_EQ(r.rc, 0) << r.err;
    expectGolden(Dir / "strip.png", "animation-strip.png");

    // Without --frame: the first frame, the same as the strip's first view.
    r = RunTfData(Dir, "animation " + db() + " 1 " + out("first.png"));
    ASSERT_EQ(r.rc, 0) << r.err;
    TVireoBitmap first, strip;
    LoadImageFile(first, Dir / "first.png");
    LoadImageFile(strip, Dir / "strip.png");
    // One view is 320 × 160 and the strip is 960 wide: three frames side by side. The first 320 ×
    // 3 bytes of every 24-bit row must match the default output.
    ASSERT_EQ(first.Width(), 320);
    ASSERT_EQ(first.Height(), 160);
    EXPECT_EQ(strip.Width(), 960);
    const TVireoBitmap a = first.ConvertedTo24Bit(), b = strip.ConvertedTo24Bit();
    for (int row = 0; row < 160; ++row)
        ASSERT_EQ(std::memcmp(a.ScanLine(row), b.ScanLine(row), 320 * 3), 0) << row;
}

TEST_F(AnimationCommand, AMissingGraphicDrawsTheEnemyAndSaysSoOnce)
{
    const TToolRun r = RunTfData(Dir, "animation " + db() + " 2 " + out("m.png") + " --strip");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("Nowhere"), std::string::npos) << r.err;
    // find equal to rfind means the name appears exactly once, though the strip draws three
    // frames.
    EXPECT_EQ(r.err.find("Nowhere"), r.err.rfind("Nowhere")) << "once, not per frame";
    EXPECT_TRUE(fs::is_regular_file(Dir / "m.png"));
}

TEST_F(AnimationCommand, BadInputGivesOneClearLineAndNoPicture)
{
    const struct {
        std::string Args, Message;
    } cases[] = {
        {db() + " 9 " + out("x.png"), "no existe la animación de batalla 9"},
        {db() + " 1 " + out("x.png") + " --frame 4",
         "--frame fuera de rango: la animación tiene 3 frames"},
        {db() + " 1 " + out("x.png") + " --frame 0", "--frame fuera de rango: 0"},
        {db() + " 1 " + out("x.png") + " --frame 2 --strip", "--frame y --strip no van juntos"},
        {db() + " uno " + out("x.png"), "el ID necesita un número entero y no \"uno\""},
        {db() + " 1", "la orden animation necesita BASE, ID y SALIDA"},
        {db() + " 1 " + out("x.png") + " --zoom 2", "opción desconocida \"--zoom\""},
        {"'" + (Dir / "none.ldb").string() + "' 1 " + out("x.png"), "no existe la base de datos"},
        {"'" + (Dir / "Battle" / "Burst.png").string() + "' 1 " + out("x.png"),
         "base de datos dañada o ilegible"},
    };
    for (const auto& c : cases) {
        const TToolRun r = RunTfData(Dir, "animation " + c.Args);
        EXPECT_EQ(r.rc, 1) << c.Args;
        EXPECT_NE(r.err.find(c.Message), std::string::npos) << c.Args << " → " << r.err;
        // Exactly one newline on standard error: one message line per failure.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Checked after every case, so no failing run may have left x.png behind.
    EXPECT_FALSE(fs::exists(Dir / "x.png"));
}

} // namespace
