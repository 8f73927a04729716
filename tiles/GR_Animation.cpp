/*
 * Loads an animation's battle graphic into one sheet and plays the animation frame by frame.
 * SetAnimation reloads the graphic only when its name changes, then rebuilds two flash tables from
 * the timings, one for the target and one for the screen. Cells are drawn by tinting the sheet's
 * colour controls, setting its opacity from the cell and drawing a square pattern from the sheet's
 * grid. PlayFrameSounds plays the timings of a frame. The free functions serve the animation
 * page's view: they load a hue-rotated enemy, place the view's origin, draw a dimmed enemy and
 * draw a frame's cells without the screen flash.
 */
#include "GR_Animation.h"

#include "GR_ChipSet.h"
#include "LD_Animation.h"
#include "VireoImageFile.h"
#include "VudError.h"

#include <algorithm>

// Clamps each channel to 0..255 and keeps its high bits in 5-6-5 form. For example, (255, 128, 0)
// gives 31<<11 | 32<<5 | 0 = 0xFC00.
std::uint16_t BoardColor(int red, int green, int blue)
{
    return std::uint16_t((std::clamp(red, 0, 255) >> 3) << 11 |
                         (std::clamp(green, 0, 255) >> 2) << 5 | (std::clamp(blue, 0, 255) >> 3));
}

TVudAnimationGraphic::TVudAnimationGraphic()
{
    FSheet.Transparent = true;
    FSheet.AutoSize = true;
}

void TVudAnimationGraphic::SetAnimation(const TVudAnimationItem* animation, bool noFlash)
{
    FAnimation = animation;
    const std::string name = animation ? animation->AnimationName : std::string();
    // The same graphic name keeps the loaded sheet. The flash tables are rebuilt every time, since
    // noFlash or the timings may differ.
    if (!FLoaded || name != FGraphicName)
        loadGraphic(name);
    BuildFlashTables(noFlash);
}

void TVudAnimationGraphic::loadGraphic(const std::string& name)
{
    // The name and FLoaded are set before loading. After a throw, a later SetAnimation with the
    // same name does not retry, and FGraphicMissing stays true.
    FGraphicName = name;
    FLoaded = true;
    FGraphicMissing = false;
    FSheet.FreeImage();
    FSheet.Clear();
    if (name.empty())
        return;
    std::filesystem::path file = ResolveMaterial(name, "Battle");
    if (file.empty())
        file = UnresolvedMaterialPath(name);
    try {
        FSheet.LoadFromFile(file, !LenientMode());
    } catch (...) {
        FGraphicMissing = true;
        throw;
    }
    // A load that returns without throwing but leaves the sheet empty still counts as missing.
    FGraphicMissing = FSheet.Width() == 0;
}

void TVudAnimationGraphic::BuildFlashTables(bool noFlash)
{
    if (!FAnimation) {
        FTarget.clear(), FScreen.clear();
        return;
    }
    // Each frame gets one entry, and FlashTail more entries follow. This lets a flash that starts
    // near the last frame fade out past it. Entries left untouched stay zero, meaning no flash.
    const std::int64_t size = std::int64_t(FAnimation->FrameCount()) + FlashTail;
    FTarget.assign(std::size_t(size), {});
    FScreen.assign(std::size_t(size), {});
    if (noFlash)
        return;
    for (int i = 0; i < FAnimation->Timings.Count(); ++i) {
        const TVudAnimationTimingItem& t = *FAnimation->Timings.At(i);
        // Scope 1 fills the target table and scope 2 the screen table; any other scope is ignored.
        if (t.FlashScope != 1 && t.FlashScope != 2)
            continue;
        std::vector<TAnimationFlash>& table = t.FlashScope == 1 ? FTarget : FScreen;
        // Timing frames count from 1, so a flash covers six entries starting at index Frame - 1. A
        // later timing overwrites entries shared with an earlier one.
        for (int k = 0; k <= 5; ++k) {
            const std::int64_t j = std::int64_t(t.Frame) - 1 + k;
            if (j < 0 || j >= size)
                continue;
            // The product first: strength 12 fades 14, 12, 10, 8, 6, 4.
            const std::int64_t level =
                std::min<std::int64_t>(31, (7 - k) * std::int64_t(t.FlashStrength) / 6);
            // Colours are clamped to 0..31, and a negative strength gives level 0.
            table[std::size_t(j)] = {std::clamp(t.FlashRed, 0, 31), std::clamp(t.FlashGreen, 0, 31),
                                     std::clamp(t.FlashBlue, 0, 31),
                                     int(std::max<std::int64_t>(level, 0))};
        }
    }
}

void TVudAnimationGraphic::ResetColors()
{
    // Returns the sheet to full opacity with both colour controls reset, then rebuilds its colour
    // table.
    FSheet.Opacity = 255;
    FSheet.ColorControl1.Reset(false);
    FSheet.ColorControl2.Reset(false);
    FSheet.UpdateColorTable();
}

TVireoRect TVudAnimationGraphic::PatternRect(int pattern)
{
    // Pattern n lies at column n % PatternColumns and row n / PatternColumns of a grid of
    // PatternSize squares.
    const int x = pattern % PatternColumns * PatternSize,
              y = pattern / PatternColumns * PatternSize;
    return {x, y, x + PatternSize, y + PatternSize};
}

void TVudAnimationGraphic::DrawPattern(TVireoBoard& board, int x, int y, int pattern)
{
    if (pattern < 0 || pattern >= PatternCount)
        return;
    board.DrawSheet(x, y, PatternRect(pattern), FSheet);
}

void TVudAnimationGraphic::applyFlash(TVireoColorControl& control,
                                      const std::vector<TAnimationFlash>& table, int frame)
{
    // A frame outside the table resets the control instead of leaving the previous tint in place.
    if (frame < 0 || std::size_t(frame) >= table.size()) {
        control.Reset(true);
        return;
    }
    const TAnimationFlash& f = table[std::size_t(frame)];
    control.SetTint(f.Red, f.Green, f.Blue, f.Level, true);
}

void TVudAnimationGraphic::ApplyTargetFlash(TVireoSheet& sheet, int frame) const
{
    applyFlash(sheet.ColorControl1, FTarget, frame);
}

void TVudAnimationGraphic::ApplyScreenFlash(TVireoSheet& sheet, int frame) const
{
    applyFlash(sheet.ColorControl2, FScreen, frame);
}

// Maps a transparency percentage to an opacity of 0..255. For example, 25 gives 75 * 255 / 100 =
// 191, and 100 gives 0.
int TVudAnimationGraphic::CellOpacity(int transparency)
{
    return (100 - std::clamp(transparency, 0, 100)) * 255 / 100;
}

void TVudAnimationGraphic::DrawAnimationCell(TVireoBoard& board, int originX, int originY,
                                             int frame, const TVudAnimationCellItem& cell,
                                             bool withScreenFlash)
{
    if (cell.PatternIndex < 0 || cell.PatternIndex >= PatternCount)
        return;
    // Without the screen flash, ColorControl2 is reset so an earlier frame's flash does not
    // linger. ColorControl1 then carries the cell's own colour.
    if (withScreenFlash)
        ApplyScreenFlash(FSheet, frame);
    else
        FSheet.ColorControl2.Reset(true);
    FSheet.ColorControl1.SetColor(cell.Red, cell.Green, cell.Blue, cell.Saturation, true);
    FSheet.Opacity = CellOpacity(cell.Transparency);
    // Zoom is a percentage, and the pattern is scaled about its centre. Opacity goes back to 255
    // afterwards for later draws.
    board.DrawSheetZoomed(double(originX) + cell.X, double(originY) + cell.Y, cell.Zoom / 100.0,
                          PatternSize / 2, PatternSize / 2, PatternRect(cell.PatternIndex), FSheet);
    FSheet.Opacity = 255;
}

void TVudAnimationGraphic::DrawFrame(TVireoBoard& board, int originX, int originY, int frame)
{
    if (!FAnimation || frame < 0 || frame >= FAnimation->FrameCount())
        return;
    const TVudAnimationCell& cells = FAnimation->Frames.At(frame)->Cells;
    for (int i = 0; i < cells.Count(); ++i) {
        const TVudAnimationCellItem& cell = *cells.At(i);
        if (cell.Visible)
            DrawAnimationCell(board, originX, originY, frame, cell, true);
    }
}

void TVudAnimationGraphic::PlayFrameSounds(int frame)
{
    if (!FAnimation || !FSound)
        return;
    for (int i = 0; i < FAnimation->Timings.Count(); ++i) {
        const TVudAnimationTimingItem& t = *FAnimation->Timings.At(i);
        // Only timings whose 1-based frame is frame + 1 play. The no-audio name and empty names
        // are skipped.
        if (std::int64_t(t.Frame) != std::int64_t(frame) + 1 || t.Sound.Name == kNoAudioName ||
            t.Sound.Name.empty())
            continue;
        const std::filesystem::path file = ResolveMaterial(t.Sound.Name, "Sound");
        // A missing sound is skipped: playback must not stop for it.
        if (!file.empty())
            FSound->PlaySound(file, t.Sound.Volume, t.Sound.Tempo, t.Sound.Balance);
    }
}

// --- The animation page's view --------------------------------------------------------------

void LoadAnimationEnemy(TVireoSheet& sheet, const std::string& battlerName, int hue)
{
    // The sheet is cleared first, so a missing or unreadable file leaves it empty. Only
    // EVireoError is caught here; other exceptions pass through.
    sheet.Transparent = true;
    sheet.AutoSize = true;
    sheet.FreeImage();
    sheet.Clear();
    if (battlerName.empty())
        return;
    const std::filesystem::path file = ResolveMaterial(battlerName, "Monster");
    if (file.empty())
        return;
    // After a successful load, the hue is brought into 0..359; -30 becomes 330.
    try {
        TVireoBitmap bitmap;
        LoadImageFile(bitmap, file);
        // Sheets are 8-bit: a truecolour file with few colours still loads.
        sheet.LoadFromBitmap(bitmap.BitCount() == 8 ? bitmap : bitmap.ConvertedTo8Bit());
    } catch (const EVireoError&) {
        sheet.FreeImage();
        sheet.Clear();
        return;
    }
    // A stored hue may lie outside 0..359.
    sheet.RotateHue(((hue % 360) + 360) % 360);
}

TAnimationViewPlace AnimationViewPlace(int pointX, int pointY, int scope, int position,
                                       int enemyWidth, int enemyHeight)
{
    // Centres a box of the enemy's size on the point. With scope 0, position 0 moves OriginY up by
    // half the enemy's height and position 2 moves it down by as much; height 80 shifts it by 40.
    TAnimationViewPlace p{pointX, pointY, pointX - enemyWidth / 2, pointY - enemyHeight / 2};
    if (scope == 0 && position == 0)
        p.OriginY -= enemyHeight / 2;
    else if (scope == 0 && position == 2)
        p.OriginY += enemyHeight / 2;
    return p;
}

void DrawDimmedEnemy(TVireoBoard& board, TVireoSheet& enemy, int x, int y)
{
    if (enemy.Width() == 0)
        return;
    // The colour control is reset before the fixed tint is set, so earlier settings do not carry
    // over. The whole sheet is then drawn.
    enemy.ColorControl1.Reset(false);
    enemy.ColorControl1.SetColor(40, 40, 40, 100, true);
    board.DrawSheet(x, y, enemy.BoundsRect(), enemy);
}

void DrawEditingCells(TVireoBoard& board, TVudAnimationGraphic& graphic, int originX, int originY,
                      int frame)
{
    // Draws the same visible cells as DrawFrame, but without the screen flash.
    const TVudAnimationItem* a = graphic.Animation();
    if (!a || frame < 0 || frame >= a->FrameCount())
        return;
    const TVudAnimationCell& cells = a->Frames.At(frame)->Cells;
    for (int i = 0; i < cells.Count(); ++i)
        if (cells.At(i)->Visible)
            graphic.DrawAnimationCell(board, originX, originY, frame, *cells.At(i), false);
}
