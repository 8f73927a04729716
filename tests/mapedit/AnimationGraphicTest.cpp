// The battle animation renderer: flash tables, tints, cells on a board, frames, sounds, loading.
#include "GR_Animation.h"
#include "GR_ChipSet.h"
#include "LD_Animation.h"
#include "MaterialLookup.h"
#include "VireoImageFile.h"
#include "VudError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Appends a timing entry on a one-based frame; scope 1 is a target flash, 2 a screen flash, 0
// writes nothing; colours are 0 to 31 and default to white.
TVudAnimationTimingItem* addFlash(TVudAnimationItem& a, int frame, int scope, int strength,
                                  int r = 31, int g = 31, int b = 31)
{
    TVudAnimationTimingItem* t = a.Timings.Append();
    t->Frame = frame;
    t->FlashScope = uint8_t(scope);
    t->FlashStrength = strength;
    t->FlashRed = r, t->FlashGreen = g, t->FlashBlue = b;
    return t;
}

// Collects the Level field of table entries from `from` to `to`, both inclusive; `at` throws on an
// index past the table.
std::vector<int> levels(const std::vector<TAnimationFlash>& table, int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(table.at(std::size_t(i)).Level);
    return out;
}

TEST(AnimationFlash, TablesFadeOverSixFramesFromSevenSixths)
{
    TVudAnimationItem a; // 20 frames
    addFlash(a, 3, 1, 31, 10, 20, 30);
    addFlash(a, 3, 2, 12);
    TVudAnimationGraphic g;
    g.SetAnimation(&a, false);
    // Tables have room beyond the frame count for a fade to run out: 30 entries here for 20
    // frames.
    ASSERT_EQ(g.TargetFlashes().size(), 30u);
    ASSERT_EQ(g.ScreenFlashes().size(), 30u);
    // Frame 3 lands on index 2, and level = strength × (7 − k) / 6 for k = 0 to 5, capped at 31:
    // 31 × 7 / 6 = 36, capped to 31, then 31, 25, 20, 15, 10, and 0 after.
    EXPECT_EQ(levels(g.TargetFlashes(), 1, 8), (std::vector<int>{0, 31, 31, 25, 20, 15, 10, 0}));
    // The same rule for strength 12 gives 12 × 7 / 6 = 14, then 12, 10, 8, 6, 4.
    EXPECT_EQ(levels(g.ScreenFlashes(), 2, 7), (std::vector<int>{14, 12, 10, 8, 6, 4}));
    EXPECT_EQ(g.TargetFlashes()[2], (TAnimationFlash{10, 20, 30, 31}));

    g.SetAnimation(&a, true);
    EXPECT_EQ(levels(g.TargetFlashes(), 0, 29), std::vector<int>(30, 0)) << "NoFlash: zeroed";
}

TEST(AnimationFlash, LaterEntriesOverwriteAndTheTailHoldsTheFadeOfTheLastFrame)
{
    TVudAnimationItem a;
    a.SetFrameCount(5);
    addFlash(a, 1, 2, 31, 31, 0, 0);
    addFlash(a, 3, 2, 6, 0, 31, 0); // starts where the first still fades
    addFlash(a, 5, 1, 24);          // the last frame: fades into the tail
    addFlash(a, 2, 0, 31);          // scope "Nada" writes nothing
    addFlash(a, 40, 1, 31);         // past the table: ignored
    addFlash(a, -3, 1, 31);         // before the first frame: only what falls inside
    TVudAnimationGraphic g;
    g.SetAnimation(&a, false);
    const auto& s = g.ScreenFlashes();
    // The red flash fills indices 0 to 5 (31, 31, 25, 20, 15, 10); the green one at frame 3 (6 × 7
    // / 6 = 7, then 6 down to 2) overwrites indices 2 to 7.
    EXPECT_EQ(levels(s, 0, 7), (std::vector<int>{31, 31, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(s[1].Red, 31);
    EXPECT_EQ(s[2], (TAnimationFlash{0, 31, 0, 7})) << "the second flash only, from its start";
    // The entry at frame −3 covers indices −4 to 1, so only 15 and 10 stay; the last frame's 24
    // gives 28, 24, 20, 16, 12, 8 at indices 4 to 9, past the five frames.
    EXPECT_EQ(levels(g.TargetFlashes(), 0, 14),
              (std::vector<int>{15, 10, 0, 0, 28, 24, 20, 16, 12, 8, 0, 0, 0, 0, 0}));
}

TEST(AnimationFlash, ApplyTintsAnySheetAndResetsOutsideTheTable)
{
    TVudAnimationItem a;
    a.SetFrameCount(2);
    addFlash(a, 1, 1, 12, 5, 6, 7);
    addFlash(a, 2, 2, 31, 1, 2, 3);
    TVudAnimationGraphic g;
    g.SetAnimation(&a, false);
    TVireoSheet other;
    g.ApplyTargetFlash(other, 0);
    // Frame 1 strength 12 gives level 12 × 7 / 6 = 14 at index 0.
    EXPECT_EQ(other.ColorControl1.TintLevel(), 14);
    EXPECT_EQ(other.ColorControl1.TintRed(), 5);
    EXPECT_EQ(other.ColorControl1.TintBlue(), 7);
    EXPECT_EQ(other.ColorControl2.TintLevel(), 0) << "target flash uses control 1 only";
    g.ApplyScreenFlash(other, 1);
    EXPECT_EQ(other.ColorControl2.TintLevel(), 31);
    EXPECT_EQ(other.ColorControl2.TintGreen(), 2);
    // Frame 1 is applied first each time so the reset to level 0 is visible; with 2 frames the
    // table ends at index 11, so 12 is the first index outside it.
    for (int frame : {-1, 12, 1000}) {
        g.ApplyScreenFlash(other, 1);
        g.ApplyScreenFlash(other, frame);
        EXPECT_EQ(other.ColorControl2.TintLevel(), 0) << frame;
    }
    g.SetAnimation(nullptr, false);
    g.ApplyTargetFlash(other, 0);
    EXPECT_EQ(other.ColorControl1.TintLevel(), 0) << "no animation: no tint";
}

// A 480 × 480 graphic: pattern n filled with palette index n + 1, a transparent one-pixel
// border around each pattern; palette entry 0 is the background.
TVireoBitmap testGraphic()
{
    // A 5 × 5 grid of 96-pixel patterns in one 8-bit bitmap; every pattern uses the same colour,
    // so tests tell patterns apart by position, not by colour.
    TVireoBitmap bmp(480, 480, 8);
    bmp.Palette[0] = {8, 16, 24, 0};
    for (int n = 0; n < 25; ++n)
        bmp.Palette[std::size_t(n + 1)] = {200, 100, 40, 0};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x) {
            const bool border = x % 96 == 0 || y % 96 == 0 || x % 96 == 95 || y % 96 == 95;
            // Index = 1 + column + row × 5, so pattern 7 (column 2, row 1) uses index 8.
            bmp.ScanLine(y)[x] = border ? 0 : uint8_t(1 + x / 96 + y / 96 * 5);
        }
    return bmp;
}

class AnimationDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Project = Dir.path().toStdString();
        std::filesystem::create_directories(Project / "Battle");
        std::filesystem::create_directories(Project / "Sound");
        SaveImageFile(testGraphic(), Project / "Battle" / "burst.png");
        // The resolver is global: sounds are looked up in Sound only with the "wav" extension, and
        // other folders go through ResolveMaterialIn.
        SetMaterialResolver([p = Project](const std::string& name, const std::string& folder) {
            if (folder == "Sound")
                return FindMaterialFile(p / folder, name, {"wav"});
            return ResolveMaterialIn(p, name, folder);
        });
        Anim.AnimationName = "burst";
        Anim.SetFrameCount(3);
        // The board's centre (160, 80) is the point the draw tests pass as origin.
        Board.SetSize(320, 160);
    }
    void TearDown() override
    {
        // Resolver and lenient mode are global settings, so they are reset here so later tests do
        // not inherit them.
        SetMaterialResolver({});
        SetLenientMode(false);
    }
    TVudAnimationCellItem* addCell(int frame, int x, int y)
    {
        TVudAnimationCellItem* c = Anim.Frames.At(frame)->Cells.Append();
        c->X = x, c->Y = y;
        return c;
    }
    // The bounding box of the pixels that are not black.
    TVireoRect drawnBox() const
    {
        // Right and Bottom start at −1 and are exclusive, so an empty board leaves Right at −1,
        // which the tests use to mean nothing was drawn.
        TVireoRect box{1 << 20, 1 << 20, -1, -1};
        for (int y = 0; y < Board.Height(); ++y)
            for (int x = 0; x < Board.Width(); ++x)
                if (Board.ScanLine(y)[x] != 0) {
                    box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1),
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        return box;
    }

    QTemporaryDir Dir;
    std::filesystem::path Project;
    TVudAnimationItem Anim;
    TVudAnimationGraphic G;
    TVireoBoard Board;
};

TEST_F(AnimationDraw, CellGeometryByZoomAndPattern)
{
    G.SetAnimation(&Anim, false);
    ASSERT_FALSE(G.GraphicMissing());
    EXPECT_EQ(G.BackgroundColor(), (TVireoPaletteEntry{8, 16, 24, 0}));
    struct Case {
        int zoom, x, y;
        TVireoRect box;
    };
    // Patterns have a transparent border of one pixel, so the drawn box is 94 × 94 at 100 %.
    const Case cases[] = {
        {100, 0, 0, {113, 33, 207, 127}},
        {200, 0, 0, {66, -14, 254, 160}}, // 192 × 192 centred, clipped at the board's edges
        {50, -100, 20, {37, 77, 84, 124}},
    };
    for (const Case& c : cases) {
        Board.Clear();
        TVudAnimationCellItem cell;
        cell.Zoom = c.zoom, cell.X = c.x, cell.Y = c.y;
        G.DrawAnimationCell(Board, 160, 80, 0, cell, false);
        TVireoRect want = c.box;
        // The expected Top is clipped to the board; the 200 % case's −14 becomes 0.
        want.Top = std::max(want.Top, 0);
        EXPECT_EQ(drawnBox(), want) << c.zoom;
    }
    // At 200 % on a larger board: the whole 192 × 192 square (border pixels doubled away).
    Board.SetSize(400, 400);
    TVudAnimationCellItem cell;
    cell.Zoom = 200;
    G.DrawAnimationCell(Board, 200, 200, 0, cell, false);
    // Centred on (200, 200), the 192-pixel square spans 104 to 296; at 200 % each border pixel is
    // 2 pixels wide.
    EXPECT_EQ(drawnBox(), (TVireoRect{104 + 2, 104 + 2, 296 - 2, 296 - 2}));
}

TEST_F(AnimationDraw, CellColoursScreenFlashAndTransparencyMatchHandComputedPixels)
{
    // Strength 14 becomes level 14 × 7 / 6 = 16 at index 0.
    addFlash(Anim, 1, 2, 14, 31, 0, 0); // screen flash level 16 in frame 0
    G.SetAnimation(&Anim, false);
    TVudAnimationCellItem cell;
    cell.PatternIndex = 7;
    cell.Red = 50, cell.Green = 100, cell.Blue = 150;
    // Palette (200, 100, 40) is 5-6-5 (25, 25, 5); levels give red 50 × 25 / 100 = 12, green 25,
    // blue 5 + 50 × (31 − 5) / 100 = 18.
    G.DrawAnimationCell(Board, 160, 80, 0, cell, false);
    EXPECT_EQ(Board.ScanLine(80)[160], 12 << 11 | 25 << 5 | 18);
    EXPECT_EQ(Board.ScanLine(0)[0], 0) << "outside the cell";
    // The screen flash (31, 0, 0) at 16/32: red (16 × 31 + 16 × 12) / 32 = 21, green
    // (16 × 0 + 16 × 25) / 32 = 12, blue 16 × 18 / 32 = 9.
    G.DrawAnimationCell(Board, 160, 80, 0, cell, true);
    EXPECT_EQ(Board.ScanLine(80)[160], 21 << 11 | 12 << 5 | 9);
    // Half transparent over black: opacity 127 weighs the cell by 128 / 256.
    EXPECT_EQ(TVudAnimationGraphic::CellOpacity(50), 127);
    EXPECT_EQ(TVudAnimationGraphic::CellOpacity(0), 255);
    EXPECT_EQ(TVudAnimationGraphic::CellOpacity(100), 0);
    Board.Clear();
    cell.Transparency = 50;
    G.DrawAnimationCell(Board, 160, 80, 0, cell, true);
    // Each channel of the flashed colour (21, 12, 9) is halved: 10, 6, 4.
    EXPECT_EQ(Board.ScanLine(80)[160], 10 << 11 | 6 << 5 | 4);
    // A pattern outside the graphic's 25 draws nothing.
    Board.Clear();
    // Patterns are numbered 0 to 24, so 25 is past the grid.
    cell.PatternIndex = 25;
    G.DrawAnimationCell(Board, 160, 80, 0, cell, false);
    EXPECT_EQ(drawnBox().Right, -1);
}

TEST_F(AnimationDraw, FrameDrawsUsedCellsInSlotOrder)
{
    // Default zoom puts this cell at 113 to 207 across.
    Anim.Frames.At(1)->Cells.Append()->PatternIndex = 0; // slot 1
    TVudAnimationCellItem* hidden = addCell(1, 0, 0);    // slot 2, empty
    // A cell that is not visible; its red 0 would show at x 118 if it were drawn.
    hidden->Visible = 0, hidden->Red = 0;
    TVudAnimationCellItem* top = addCell(1, 10, 0); // slot 3, on top
    top->Green = 0;
    G.SetAnimation(&Anim, true);
    G.DrawFrame(Board, 160, 80, 1);
    const uint16_t plain = 25 << 11 | 25 << 5 | 5, noGreen = 25 << 11 | 0 << 5 | 5;
    // x 118 is inside slot 1 but left of slot 3, which starts at 123.
    EXPECT_EQ(Board.ScanLine(80)[118], plain) << "slot 2 is empty: not drawn";
    // x 170 is covered by both slot 1 and slot 3; the missing green shows slot 3 is drawn last.
    EXPECT_EQ(Board.ScanLine(80)[170], noGreen);
    Board.Clear();
    // Frame −1 is before the first, frame 0 has no cells, and frame 3 is past the three frames.
    for (int frame : {-1, 0, 3})
        G.DrawFrame(Board, 160, 80, frame);
    EXPECT_EQ(drawnBox().Right, -1) << "empty and missing frames draw nothing";
}

TEST_F(AnimationDraw, PatternAndResetColors)
{
    G.SetAnimation(&Anim, false);
    G.Sheet().ColorControl1.SetColor(0, 0, 0, 100, true);
    G.Sheet().Opacity = 10;
    G.ResetColors();
    EXPECT_EQ(G.Sheet().Opacity, 255);
    // Pattern 24 is drawn with its top-left at (3, 4), so (3, 4) is its border and (4, 5) its
    // first coloured pixel.
    G.DrawPattern(Board, 3, 4, 24);
    EXPECT_EQ(Board.ScanLine(4)[3], 0) << "transparent border";
    EXPECT_EQ(Board.ScanLine(5)[4], 25 << 11 | 25 << 5 | 5);
    EXPECT_EQ(Board.ScanLine(4 + 95)[3 + 95], 0);
    // Pattern 7 is column 7 % 5 = 2 and row 7 / 5 = 1, so it starts at (192, 96).
    EXPECT_EQ(TVudAnimationGraphic::PatternRect(7), (TVireoRect{192, 96, 288, 192}));
}

TEST_F(AnimationDraw, GraphicLoadsOnceAndAMissingOneIsReported)
{
    G.SetAnimation(&Anim, false);
    // The same name again does not read the file: a changed file is not noticed.
    TVireoBitmap empty(480, 480, 8);
    // The file is replaced by an all-background image; a reload would draw background pixels, not
    // 0.
    SaveImageFile(empty, Project / "Battle" / "burst.png");
    TVudAnimationItem other;
    other.AnimationName = "burst";
    G.SetAnimation(&other, false);
    G.DrawPattern(Board, 0, 0, 0);
    // A non-zero pixel inside pattern 0 shows the old graphic is still in use.
    EXPECT_NE(Board.ScanLine(10)[10], 0);

    other.AnimationName = "gone";
    EXPECT_THROW(G.SetAnimation(&other, false), EVireoError) << "strict outside lenient mode";
    EXPECT_TRUE(G.GraphicMissing());
    SetLenientMode(true);
    // Forces the next SetAnimation to read again; in lenient mode the missing graphic leaves an
    // empty sheet instead of an error.
    G.ReloadGraphic();
    EXPECT_NO_THROW(G.SetAnimation(&other, false));
    EXPECT_TRUE(G.GraphicMissing());
    EXPECT_EQ(G.Sheet().Width(), 0);
    Board.Clear();
    other.Frames.At(0)->Cells.Append();
    G.DrawFrame(Board, 160, 80, 0);
    EXPECT_EQ(drawnBox().Right, -1);
    other.AnimationName.clear();
    G.SetAnimation(&other, false);
    // An empty animation name requests no graphic, so GraphicMissing stays false.
    EXPECT_FALSE(G.GraphicMissing()) << "no graphic named is nothing missing";
}

TEST_F(AnimationDraw, ViewPlacesTheOriginOnTheEnemysTopCentreOrFoot)
{
    struct Case {
        int scope, position, originY;
    };
    // The enemy (60 × 100) stays centred on the point; the origin follows the reference.
    const Case cases[] = {{0, 0, 30}, {0, 1, 80}, {0, 2, 130}, {1, 0, 80}, {1, 2, 80}};
    for (const Case& c : cases) {
        const TAnimationViewPlace p = AnimationViewPlace(160, 80, c.scope, c.position, 60, 100);
        EXPECT_EQ(p.OriginX, 160);
        EXPECT_EQ(p.OriginY, c.originY) << c.scope << c.position;
        EXPECT_EQ(p.EnemyX, 130);
        EXPECT_EQ(p.EnemyY, 30);
    }
    std::filesystem::create_directories(Project / "Monster");
    TVireoBitmap slime(60, 100, 8);
    slime.Palette[1] = {200, 0, 0, 0};
    slime.ScanLine(50)[30] = 1;
    SaveImageFile(slime, Project / "Monster" / "Slime.png");
    TVireoSheet enemy;
    // "slime" finds Slime.png, so the name is matched regardless of letter case.
    LoadAnimationEnemy(enemy, "slime", 0);
    EXPECT_EQ(enemy.Width(), 60);
    EXPECT_TRUE(enemy.Transparent);
    DrawDimmedEnemy(Board, enemy, 130, 30);
    // The pixel at (30, 50) of the enemy lands on (160, 80); red 200 is 25 in 5 bits, and 40 % of
    // 25 is 10.
    EXPECT_EQ(Board.ScanLine(80)[160], 10 << 11) << "red 25 at 40 %";
    EXPECT_EQ(Board.ScanLine(79)[160], 0) << "index 0 is transparent";
    LoadAnimationEnemy(enemy, "slime", 480); // 120 degrees: red turns green
    EXPECT_EQ(enemy.Palette[1].Red, 0);
    EXPECT_GT(enemy.Palette[1].Green, 150);
    // A name with no file leaves an empty sheet, not an error.
    LoadAnimationEnemy(enemy, "nobody", 0);
    EXPECT_EQ(enemy.Width(), 0);
}

struct TRecordedSound {
    std::string File;
    int Volume, Tempo, Balance;
};

// Records only the file name of each sound and its parameters, in call order.
class TSoundRecorder : public TAnimationSoundOutput {
public:
    void PlaySound(const std::filesystem::path& file, int volume, int tempo, int balance) override
    {
        Played.push_back({file.filename().string(), volume, tempo, balance});
    }
    std::vector<TRecordedSound> Played;
};

TEST_F(AnimationDraw, FrameSoundsPlayTheirFramesEntriesAndSkipMissingFiles)
{
    // Only Hit.wav exists, so "Missing" has no file to play.
    std::ofstream(Project / "Sound" / "Hit.wav") << "RIFF";
    auto sound = [&](int frame, const char* name, int volume) {
        TVudAnimationTimingItem* t = Anim.Timings.Append();
        t->Frame = frame;
        t->Sound.Name = name;
        t->Sound.Volume = volume;
        t->Sound.Tempo = 90;
        t->Sound.Balance = 40;
    };
    sound(1, "Hit", 80);
    sound(1, "(OFF)", 100);
    sound(1, "Missing", 100);
    sound(2, "hit", 70);
    sound(9, "Hit", 60); // past the frame count: never played
    TSoundRecorder recorder;
    G.SetSoundOutput(&recorder);
    G.SetAnimation(&Anim, false);
    // Timing frames are one-based, so frame index 0 plays the frame-1 entries: only Hit, since
    // "(OFF)" and the missing file are skipped.
    G.PlayFrameSounds(0);
    ASSERT_EQ(recorder.Played.size(), 1u);
    EXPECT_EQ(recorder.Played[0].File, "Hit.wav");
    EXPECT_EQ(recorder.Played[0].Volume, 80);
    EXPECT_EQ(recorder.Played[0].Tempo, 90);
    EXPECT_EQ(recorder.Played[0].Balance, 40);
    G.PlayFrameSounds(1);
    ASSERT_EQ(recorder.Played.size(), 2u);
    EXPECT_EQ(recorder.Played[1].Volume, 70) << "letter case of the name ignored";
    G.PlayFrameSounds(2);
    G.PlayFrameSounds(-1);
    // Frame index 2 (timing frame 3) has no entries and −1 is before the first frame, so nothing
    // more is played.
    EXPECT_EQ(recorder.Played.size(), 2u);
}

} // namespace
