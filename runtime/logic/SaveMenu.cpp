/*
 * Runs the slot list for saving or loading. The constructor reads every slot's summary once, and
 * Frame then moves the cursor, closes on cancel, or hands the chosen slot to the session to save
 * or load. When a choice is refused or fails, the menu stays open with a buzzer and records the
 * problem. The save maker first clears leftover files from a usable folder.
 */
#include "SaveMenu.h"

#include "AtomicFile.h"
#include "DataBase.h"
#include "GameSession.h"
#include "LD_System.h"
#include "MenuKit.h"

namespace {
enum { sndCursor, sndDecision, sndCancel, sndBuzzer };
}

TSlotMenu::TSlotMenu(TGameSession& session, TMode mode)
    : TGameMenu(session), FMode(mode), FSlots(ReadSlotSummaries(session.SaveSlots()))
{
}

bool TSlotMenu::Forbidden() const
{
    return FMode == TMode::Save && !FSession.State().Permissions().Save;
}

bool TSlotMenu::Enabled(int index) const
{
    if (index < 0 || index >= int(FSlots.size()) || !FSession.SaveSlots().Usable())
        return false;
    return FMode == TMode::Save ? !Forbidden() : FSlots[size_t(index)].Filled;
}

void TSlotMenu::sound(int which) const
{
    PlaySystemSound(FSession, which); // in the system's order
}

bool TSlotMenu::Frame(const TFrameInput& in)
{
    const int count = int(FSlots.size());
    if (in.pressed(TGameKey::Up) || in.pressed(TGameKey::Down)) {
        // Up adds count-1, which modulo count steps back one, so with 15 slots the cursor goes
        // from 0 to 14, and Down goes from 14 to 0.
        FCursor = (FCursor + (in.pressed(TGameKey::Up) ? count - 1 : 1)) % count;
        sound(sndCursor);
    }
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        return false;
    }
    if (!in.pressed(TGameKey::Decision))
        return true;
    const TSlotSummary& slot = FSlots[size_t(FCursor)];
    // A refused slot keeps the menu open and shows the slot's read error, if any; the error is
    // logged only when there is one.
    if (!Enabled(FCursor)) {
        FProblem = slot.Error;
        if (!slot.Error.empty())
            FSession.Log("TFPLAY: " + slot.Error);
        sound(sndBuzzer);
        return true;
    }
    std::string error;
    const bool done = FMode == TMode::Save ? FSession.SaveToSlot(slot.Slot, error)
                                           : FSession.LoadFromSlot(slot.Slot, error);
    if (!done) {
        FProblem = error;
        FSession.Log("TFPLAY: " + error);
        sound(sndBuzzer);
        return true;
    }
    sound(sndDecision);
    FResult = slot.Slot;
    return false;
}

std::unique_ptr<TGameMenu> MakeSaveMenu(TGameSession& session)
{
    // What saves cut short by a crash left beside the slots goes before the list is shown.
    if (session.SaveSlots().Usable())
        RemoveSaveLeftovers(session.SaveSlots().Folder);
    return std::make_unique<TSlotMenu>(session, TSlotMenu::TMode::Save);
}

std::unique_ptr<TGameMenu> MakeLoadMenu(TGameSession& session)
{
    return std::make_unique<TSlotMenu>(session, TSlotMenu::TMode::Load);
}
