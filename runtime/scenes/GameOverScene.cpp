/*
 * Paints a fixed frame once, in the constructor: the game-over picture scaled to fit and centred
 * on black, or the red end text when the picture is null. The first Enter, Space or Z that is not
 * an auto-repeat, or any click, calls OnDone.
 */
#include "GameOverScene.h"

#include <algorithm>

#include "ScenePainter.h"

TGameOverScene::TGameOverScene(const TCanvas& picture)
{
    FFrame.Fill(Argb(0, 0, 0));
    if (!picture.Null()) {
        // A picture of another size keeps its proportions, centred.
        const double scale =
            std::min(double(FrameWidth) / picture.Width(), double(FrameHeight) / picture.Height());
        const int w = std::max(1, int(picture.Width() * scale)),
                  h = std::max(1, int(picture.Height() * scale));
        FFrame.DrawCanvas({(FrameWidth - w) / 2, (FrameHeight - h) / 2, w, h}, picture);
        return;
    }
    DrawShadowText(FFrame, {0, 90, FrameWidth, 40}, taCenter, SceneFont(24, true), "Fin del juego",
                   Argb(220, 60, 60));
}

void TGameOverScene::done()
{
    if (OnDone)
        OnDone();
}

void TGameOverScene::KeyDown(TKey key, bool repeat)
{
    if (!repeat && (key == TKey::Enter || key == TKey::Space || key == TKey::Z))
        done();
}

void TGameOverScene::MouseDown(int, int)
{
    done();
}
