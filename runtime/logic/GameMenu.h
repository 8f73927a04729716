// A full-screen menu over the map — the main menu, a shop, an inn, name entry, saving and
// loading. While one is open it takes every key; the map, its events and its scripts wait under
// it (the script that opened it resumes once it closes). Plain state the map scene draws by its
// kind; headless play drives it with the same keys.
#pragma once
#include <memory>

struct TFrameInput;
class TGameSession;

class TGameMenu {
public:
    explicit TGameMenu(TGameSession& session) : FSession(session) {}
    virtual ~TGameMenu() = default;
    TGameMenu(const TGameMenu&) = delete;
    TGameMenu& operator=(const TGameMenu&) = delete;

    // "menu", "shop", "inn", "name", "save", "load", "title", ...: what the scene draws.
    virtual const char* Kind() const = 0;
    // One frame of this frame's keys; false once the menu has closed.
    virtual bool Frame(const TFrameInput& in) = 0;
    // What it ended with, for the script that opened it (a shop's or an inn's branch: 0 the
    // first, 1 the second); -1 when nothing.
    virtual int Result() const { return -1; }

protected:
    TGameSession& FSession;
};
