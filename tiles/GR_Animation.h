// Drawing and playing one battle animation onto a board, shared by the animation page, the skill
// and item previews, the event command previews and tfdata.
//
//   TVudAnimationGraphic g;
//   g.SetSoundOutput(&sounds);             // optional; without one frames play no sound
//   g.SetAnimation(&animation, false);     // loads the graphic (only when its name changed)
//   g.BuildFlashTables(false);             // again before each playback
//   g.DrawFrame(board, originX, originY, frame);    // frames count from 0 here
//   g.PlayFrameSounds(frame);
//
// The graphic holds 25 patterns of 96 × 96 in five columns and five rows. Cells are drawn
// centred on origin + (cell x, cell y). The target flash never applies to cells: callers tint
// the target's own picture with ApplyTargetFlash on its sheet.
#pragma once

#include "VireoSheet.h"

#include <filesystem>
#include <string>
#include <vector>

class TVudAnimationItem;
class TVudAnimationCellItem;

// Where frame sounds go; the editor plays them through the audio coordinator, tests record.
class TAnimationSoundOutput {
public:
    virtual ~TAnimationSoundOutput() = default;
    virtual void PlaySound(const std::filesystem::path& file, int volume, int tempo,
                           int balance) = 0;
};

// One entry of a flash table: a tint colour and its level, each 0..31.
struct TAnimationFlash {
    int Red = 0, Green = 0, Blue = 0, Level = 0;
    friend bool operator==(const TAnimationFlash&, const TAnimationFlash&) = default;
};

class TVudAnimationGraphic {
public:
    static constexpr int PatternSize = 96;
    static constexpr int PatternColumns = 5;
    static constexpr int PatternCount = 25;
    // Flash tables run this many entries past the last frame, so flashes can fade out.
    static constexpr int FlashTail = 10;

    TVudAnimationGraphic();
    TVudAnimationGraphic(const TVudAnimationGraphic&) = delete;
    TVudAnimationGraphic& operator=(const TVudAnimationGraphic&) = delete;

    // Binds the record (not owned; may be null). The graphic is loaded from the "Battle" folder
    // only when its name differs from the loaded one; a failure is raised outside lenient mode,
    // otherwise the sheet stays empty and GraphicMissing() says so. Then BuildFlashTables.
    void SetAnimation(const TVudAnimationItem* animation, bool noFlash);
    const TVudAnimationItem* Animation() const { return FAnimation; }
    const std::string& GraphicName() const { return FGraphicName; }
    // A graphic was named but could not be loaded.
    bool GraphicMissing() const { return FGraphicMissing; }
    // Forgets the loaded graphic, so the next SetAnimation reads the file again.
    void ReloadGraphic() { FGraphicName.clear(), FLoaded = false; }
    TVireoSheet& Sheet() { return FSheet; }

    // Frame count + FlashTail zeroed entries each; filled from the timing list unless noFlash.
    void BuildFlashTables(bool noFlash);
    const std::vector<TAnimationFlash>& TargetFlashes() const { return FTarget; }
    const std::vector<TAnimationFlash>& ScreenFlashes() const { return FScreen; }

    // Palette entry 0 of the graphic.
    TVireoPaletteEntry BackgroundColor() const { return FSheet.Palette[0]; }
    // Opacity 255 and both colour controls reset.
    void ResetColors();
    static TVireoRect PatternRect(int pattern);
    void DrawPattern(TVireoBoard& board, int x, int y, int pattern);

    // Tint ColorControl1 (target) or ColorControl2 (screen) of any sheet with the entry of
    // frame; reset it outside the table.
    void ApplyTargetFlash(TVireoSheet& sheet, int frame) const;
    void ApplyScreenFlash(TVireoSheet& sheet, int frame) const;

    void DrawAnimationCell(TVireoBoard& board, int originX, int originY, int frame,
                           const TVudAnimationCellItem& cell, bool withScreenFlash);
    // Every used cell, slot 1 first (higher slots on top), with the screen flash.
    void DrawFrame(TVireoBoard& board, int originX, int originY, int frame);

    void SetSoundOutput(TAnimationSoundOutput* output) { FSound = output; }
    // Timing entries of frame + 1 with a sound; a sound file that cannot be found is skipped.
    void PlayFrameSounds(int frame);

    // (100 − transparency) × 255 div 100.
    static int CellOpacity(int transparency);

private:
    void loadGraphic(const std::string& name);
    static void applyFlash(TVireoColorControl& control, const std::vector<TAnimationFlash>& table,
                           int frame);

    const TVudAnimationItem* FAnimation = nullptr;
    std::string FGraphicName;
    bool FLoaded = false;
    bool FGraphicMissing = false;
    TVireoSheet FSheet;
    std::vector<TAnimationFlash> FTarget, FScreen;
    TAnimationSoundOutput* FSound = nullptr;
};

// --- The animation page's view, shared with tfdata --------------------------------------------

// The battler of the preview enemy from the "Monster" folder, hue turned; a battler that cannot
// be loaded leaves the sheet 0 × 0. The sheet is made Transparent and AutoSize.
void LoadAnimationEnemy(TVireoSheet& sheet, const std::string& battlerName, int hue);

// From the view's unshifted origin point: the animation's origin (for "Parcial" the target's
// top, centre or bottom) and the preview enemy's top-left corner, which stays centred on the
// point.
struct TAnimationViewPlace {
    int OriginX = 0, OriginY = 0, EnemyX = 0, EnemyY = 0;
};
TAnimationViewPlace AnimationViewPlace(int pointX, int pointY, int scope, int position,
                                       int enemyWidth, int enemyHeight);
// The enemy dimmed to 40 % as the editing view shows it.
void DrawDimmedEnemy(TVireoBoard& board, TVireoSheet& enemy, int x, int y);
// The used cells of a frame without the screen flash, as the editing view shows them.
void DrawEditingCells(TVireoBoard& board, TVudAnimationGraphic& graphic, int originX, int originY,
                      int frame);

// A 5-6-5 board colour (FillBoardRect of EventMap.h fills with one).
std::uint16_t BoardColor(int red, int green, int blue);
