// The title screen: the game's title picture (or a plain screen with the game's title) under
// the session's title menu, and the load list when it is chosen. The keys go to the session as
// on the map; the game window shows the map once a new game starts or a save is loaded.
#pragma once
#include <string>

#include "GameSession.h"
#include "Scene.h"

class TTitleScreen : public TScene {
public:
    // The session must be at the title and outlive the scene. A null picture gives the plain
    // screen with `titleText` (UTF-8).
    TTitleScreen(TGameSession& session, const TCanvas& picture, const std::string& titleText);

    const char* Name() const override { return "TitleScene"; }
    const TCanvas& Frame() override;
    void KeyDown(TKey key, bool repeat) override;
    void KeyUp(TKey key) override;
    void FocusLost() override;
    void Tick() override;

private:
    TGameSession& FSession;
    TCanvas FBackground;
    TFrameInput FKeys;
    int FCounter = 0;
};
