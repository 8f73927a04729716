// The battle animation preview of the show-animation dialogs: plays the chosen animation in a
// small area, over and over.
#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>

#include "GR_Animation.h"
#include "SelMaterial.h"
#include "VireoSheet.h"

class TVudAnimationItem;

// The preview's clock. The frame shown is (milliseconds since the start) div 33 - lag; below 0
// or past the last frame the area is black. Once the frame reaches the frame count plus the
// count clamped to 5..20, the preview starts again at frame 0 (lag 0).
int AnimationPreviewFrame(int64_t elapsedMs, int lag);
bool AnimationPreviewRestarts(int frame, int frameCount);

class TAnimationPreview : public TPickerPaintBox {
    Q_OBJECT
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    static constexpr int kLagOnShow = 10;
    static constexpr int kLagOnChange = 2;

    explicit TAnimationPreview(QWidget* parent = nullptr);

    // The animation to play (null: a black area); restarts with `lag`.
    void SetAnimation(const TVudAnimationItem* animation, int lag);
    // One tick of the clock at that time since the start: draws the frame due then.
    void Tick(int64_t elapsedMs);
    int Frame() const { return FFrame; }
    const TVireoBoard& Board() const { return FBoard; }
    // Draws one frame (below 0 or past the end: black).
    void DrawFrame(int frame);
    // The command dialogs move a whole-screen animation down for a bottom reference too; the
    // skill and item pages move only animations aimed at a target.
    bool OnlyTargetsMove = false;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadGraphic();

    TVireoBoard FBoard;
    TVireoBoard FCanvas; // twice the area, scaled down into it
    TVudAnimationGraphic FGraphic;
    const TVudAnimationItem* FAnimation = nullptr;
    QTimer FTimer;
    QElapsedTimer FClock;
    int64_t FStart = 0;
    int FLag = kLagOnShow;
    int FFrame = -1;
};
