// Drawing and text of the player-side windows, read back from the canvas.
#include "Canvas.h"
#include "Text.h"
#include "VireoBitmap.h"
#include "VireoImageFile.h"
#include "VireoSheet.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Columns and rows the text touched (a pixel that is no longer the background).
TPRect inkBounds(const TCanvas& c, TArgb background)
{
    // Starts with an inverted box (left at the width, right at -1), so the first ink pixel sets
    // all four edges. If no pixel differs, r stays -1 and an empty rectangle comes back.
    int l = c.Width(), t = c.Height(), r = -1, b = -1;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Pixel(x, y) != background) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
    // Right and bottom are inclusive indices, hence the +1: ink in columns 10 to 12 gives width 3.
    return r < 0 ? TPRect{} : TPRect{l, t, r - l + 1, b - t + 1};
}

class PlayerText : public testing::Test {
protected:
    void SetUp() override
    {
        SetFontFolder(TF_PROGRAM_DIR "/lib");
        std::string error;
        ASSERT_TRUE(FontsAvailable(&error)) << error;
    }
};

TEST_F(PlayerText, TextIsDrawnWhereItIsAlignedAndNeverOutsideItsRectangle)
{
    const TFontSpec font{12, false};
    const TArgb bg = Argb(0, 0, 64);
    // Each case gives an alignment and whether the ink reaches into the left or right quarter of
    // the 180-pixel rectangle, that is, within 45 pixels of that side.
    const struct {
        int Align;
        bool Left, Right; // ink touches the rectangle's left / right quarter
    } cases[] = {
        {taLeft | taVCenter, true, false},
        {taRight | taVCenter, false, true},
        {taCenter, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Align);
        TCanvas canvas(200, 40, bg);
        DrawText(canvas, {10, 10, 180, 20}, c.Align, font, "Nueva partida", Argb(255, 255, 255));
        const TPRect ink = inkBounds(canvas, bg);
        ASSERT_FALSE(ink.Empty());
        // {10, 10, 180, 20} spans columns 10 to 190 and rows 10 to 30, and no ink may fall
        // outside.
        EXPECT_GE(ink.X, 10);
        EXPECT_LE(ink.Right(), 190);
        EXPECT_GE(ink.Y, 10);
        EXPECT_LE(ink.Bottom(), 30);
        // Left-aligned ink starts before column 55. Centred ink neither starts before 55 nor ends
        // after 145, so this text must be under 90 pixels wide.
        EXPECT_EQ(ink.X < 10 + 45, c.Left);
        EXPECT_EQ(ink.Right() > 190 - 45, c.Right);
    }
    // A rectangle too small for the text clips it.
    TCanvas canvas(200, 40, bg);
    DrawText(canvas, {10, 10, 30, 8}, taLeft | taTop, TFontSpec{12, false}, "Salir del juego",
             Argb(255, 255, 255));
    const TPRect ink = inkBounds(canvas, bg);
    // {10, 10, 30, 8} ends at column 40 and row 18, and the text is cut at those edges.
    EXPECT_LE(ink.Right(), 40);
    EXPECT_LE(ink.Bottom(), 18);
}

TEST_F(PlayerText, LongTextIsCutWithAnEllipsisAndBrokenTextIsHarmless)
{
    const TFontSpec font{10, false};
    const std::string longText = "Prueba de batalla: sin reglas de combate todavía";
    // The cut text, ellipsis included, must fit the 80 pixels, and it ends in the three UTF-8
    // bytes of that ellipsis.
    const std::string cut = ElideText(font, longText, 80);
    EXPECT_LE(TextWidth(font, cut), 80);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(ElideText(font, "Salir", 200), "Salir");
    EXPECT_EQ(ElideText(font, longText, 0), "");
    EXPECT_EQ(TextWidth(font, ""), 0);
    EXPECT_GT(TextWidth({10, true}, "Limo"), TextWidth({10, false}, "Li"))
        << "bold and regular both load";
    // Cut UTF-8 and stray continuation bytes draw replacement marks, never read past the end.
    TCanvas canvas(100, 20);
    for (const char* broken : {"\xC3", "a\x80z", "\xE2\x80", "\xF0\x9F\x98"})
        DrawText(canvas, canvas.Rect(), taLeft, font, broken, Argb(255, 255, 255));
}

TEST(PlayerCanvas, BlendsFramesAndConvertsTheBoardExactly)
{
    TCanvas c(8, 8, Argb(0, 0, 0));
    // Alpha 128 over black gives 255 × 128 / 255 = 128 per channel on columns and rows 2 to 5;
    // (1,1) is outside and untouched.
    c.FillRect({2, 2, 4, 4}, Argb(255, 255, 255, 128));
    EXPECT_EQ(c.Pixel(1, 1), Argb(0, 0, 0));
    EXPECT_EQ(c.Pixel(3, 3), Argb(128, 128, 128));
    c.Fill(Argb(0, 0, 0));
    // The frame covers columns 1 and 6 and rows 1 and 6, leaving the inside alone.
    c.DrawFrame({1, 1, 6, 6}, Argb(10, 20, 30));
    EXPECT_EQ(c.Pixel(1, 1), Argb(10, 20, 30));
    EXPECT_EQ(c.Pixel(6, 6), Argb(10, 20, 30));
    EXPECT_EQ(c.Pixel(6, 3), Argb(10, 20, 30));
    EXPECT_EQ(c.Pixel(3, 3), Argb(0, 0, 0)) << "the inside stays";
    EXPECT_EQ(c.Pixel(7, 7), Argb(0, 0, 0)) << "nothing beyond the rectangle";
    c.FillRect({-5, -5, 100, 100}, Argb(1, 2, 3)); // clipped, no stray writes
    EXPECT_EQ(c.Pixel(7, 7), Argb(1, 2, 3));

    TVireoBoard board;
    board.SetSize(2, 1);
    // The expectations below show 0xFFFF becoming white and 0xF800 pure red, so full-scale board
    // channels reach 255.
    board.ScanLine(0)[0] = 0xFFFF;
    board.ScanLine(0)[1] = 0xF800;
    const TCanvas fromBoard = CanvasFromBoard(board);
    EXPECT_EQ(fromBoard.Pixel(0, 0), Argb(255, 255, 255));
    EXPECT_EQ(fromBoard.Pixel(1, 0), Argb(255, 0, 0));
    // Scaling by 3 makes the board 6 by 3; pixel (5, 2) comes from source column 5 / 3 = 1, the
    // red one.
    EXPECT_EQ(fromBoard.Scaled(3).Pixel(5, 2), Argb(255, 0, 0));
}

TEST(PlayerCanvas, SavesAPictureOurCodecsReadBack)
{
    TCanvas c(3, 2, Argb(0, 0, 0));
    c.SetPixel(2, 1, Argb(200, 100, 50));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "tf_playerui_shot.png";
    ASSERT_TRUE(SaveCanvasPng(c, file));
    TVireoBitmap read;
    LoadImageFile(read, file);
    ASSERT_EQ(read.Width(), 3);
    const std::uint8_t* p = read.ScanLine(1) + 2 * (read.BitCount() / 8);
    // The row offset is 2 pixels of BitCount / 8 bytes each, and the bytes come back blue, green,
    // red, so 200 is third.
    EXPECT_EQ(p[2], 200);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[0], 50);
    std::filesystem::remove(file);
    // A folder that does not exist gives a false result, not an exception.
    EXPECT_FALSE(SaveCanvasPng(c, "/nonexistent-folder/x.png"));
}
} // namespace
