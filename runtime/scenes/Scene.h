// Base of the run time's scenes: each draws one 320 x 240 frame, which the window shows enlarged
// by a whole factor and centred, so pixels stay square and sharp. The window hands a scene the
// keys, the pointer (in frame pixels) and one tick per frame.
#pragma once
#include "Canvas.h"
#include "PlayerWindow.h"

class TScene {
public:
    static constexpr int FrameWidth = 320;
    static constexpr int FrameHeight = 240;
    static constexpr int FrameMs = 16;

    TScene() : FFrame(FrameWidth, FrameHeight) {}
    virtual ~TScene() = default;
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    // "TitleScene", "MapScene", "BattleTestScene".
    virtual const char* Name() const = 0;
    // The current frame, 320 x 240.
    virtual const TCanvas& Frame() { return FFrame; }
    virtual void KeyDown(TKey, bool /*repeat*/) {}
    virtual void KeyUp(TKey) {}
    virtual void Tick() {}
    virtual void MouseMove(int /*x*/, int /*y*/) {}
    virtual void MouseDown(int /*x*/, int /*y*/) {}
    // Keys released while another window had the keyboard never arrive.
    virtual void FocusLost() {}

protected:
    TCanvas FFrame;
};
