// The game-over screen: the game's game-over picture (or a dark screen saying the game has
// ended) until the decision key, Space or a click; then the title comes back.
#pragma once
#include <functional>

#include "Scene.h"

class TGameOverScene : public TScene {
public:
    // A null picture gives the plain screen.
    explicit TGameOverScene(const TCanvas& picture);

    const char* Name() const override { return "GameOverScene"; }
    std::function<void()> OnDone;

    void KeyDown(TKey key, bool repeat) override;
    void MouseDown(int x, int y) override;

private:
    void done();
};
