// The title: the vocabulary's "new game", "load game" and "end game" over the title picture.
// "Load game" is greyed while no slot holds a save; choosing it opens the load list over the
// title. The cursor starts on the first line; Up and Down wrap; cancel does nothing.
#pragma once
#include <memory>
#include <string>

#include "GameMenu.h"

class TVudSound;

class TTitleMenu : public TGameMenu {
public:
    enum TEntry { enNewGame, enLoadGame, enEndGame, EntryCount };
    explicit TTitleMenu(TGameSession& session);

    const char* Kind() const override { return "title"; }
    bool Frame(const TFrameInput& in) override;

    int Cursor() const { return FCursor; }
    bool Enabled(int entry) const { return entry != enLoadGame || FLoadable; }
    // The entry's text (Windows-1252): the vocabulary's, or a plain one when it is empty.
    std::string Text(int entry) const;

private:
    void sound(const TVudSound& s) const;
    int FCursor = 0;
    bool FLoadable = false;
};

std::unique_ptr<TGameMenu> MakeTitleMenu(TGameSession& session);
