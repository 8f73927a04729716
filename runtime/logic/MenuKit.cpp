/*
 * Helpers shared by the map menus. Sounds are looked up in the system settings held by the game
 * state, not in the database, so changes made by scripts apply. A list cursor moves one step per
 * frame, with optional wrap-around, and each move plays the cursor sound.
 */
#include "MenuKit.h"

#include "DataBase.h"
#include "GameSession.h"
#include "LD_System.h"

void PlaySystemSound(TGameSession& session, int kind)
{
    // A kind outside the Sounds array plays nothing rather than reading past it.
    if (kind < 0 || kind >= TSystemSettings::SoundCount)
        return;
    const TGameSound& s = session.State().System().Sounds[size_t(kind)];
    if (!s.Name.empty() && s.Name != "(OFF)")
        session.PlaySound(s.Name, s.Volume, s.Tempo, s.Balance);
}

void PlayMenuSound(TGameSession& session, TMenuSound which)
{
    PlaySystemSound(session, which == TMenuSound::Cursor     ? TSystemSettings::soCursor
                             : which == TMenuSound::Decision ? TSystemSettings::soDecision
                             : which == TMenuSound::Cancel   ? TSystemSettings::soCancel
                                                             : TSystemSettings::soBuzzer);
}

bool MoveListCursor(TGameSession& session, const TFrameInput& in, int& cursor, int count, bool wrap)
{
    if (count <= 0)
        return false;
    int step = 0;
    if (in.pressed(TGameKey::Up))
        step = -1;
    else if (in.pressed(TGameKey::Down))
        step = 1;
    if (step == 0)
        return false;
    int next = cursor + step;
    // Adding count before the modulo keeps a step up from 0 positive: cursor 0 with count 5 gives
    // (-1 + 5) % 5 = 4.
    if (wrap)
        next = (next + count) % count;
    else if (next < 0 || next >= count)
        return false;
    cursor = next;
    PlayMenuSound(session, TMenuSound::Cursor);
    return true;
}
