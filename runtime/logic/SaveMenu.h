// The save and load lists: the 15 slots, each with the leader of its saved party (face, name,
// level, HP) and the play time. Up and Down move (wrapping), decision saves or loads, cancel
// closes. Saving is refused while a script forbids it; an empty or damaged slot cannot be loaded.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameMenu.h"
#include "SaveSlots.h"

class TSlotMenu : public TGameMenu {
public:
    enum class TMode { Save, Load };
    TSlotMenu(TGameSession& session, TMode mode);

    const char* Kind() const override { return FMode == TMode::Save ? "save" : "load"; }
    bool Frame(const TFrameInput& in) override;
    // The slot saved or loaded (1..15), -1 when closed without.
    int Result() const override { return FResult; }

    TMode Mode() const { return FMode; }
    int Cursor() const { return FCursor; }
    const std::vector<TSlotSummary>& Slots() const { return FSlots; }
    // Saving is forbidden by a script: every slot is greyed.
    bool Forbidden() const;
    // Whether the decision key does something on slot index 0..14.
    bool Enabled(int index) const;
    // Why the last decision failed (UTF-8), empty when it did not.
    const std::string& Problem() const { return FProblem; }

private:
    void sound(int which) const;

    TMode FMode;
    int FCursor = 0;
    int FResult = -1;
    std::vector<TSlotSummary> FSlots;
    std::string FProblem;
};

// The save menu over the map; null when it cannot open.
std::unique_ptr<TGameMenu> MakeSaveMenu(TGameSession& session);
std::unique_ptr<TGameMenu> MakeLoadMenu(TGameSession& session);
