// What the menus over the map share: the system's cursor, decision, cancel and buzzer sounds and
// a cursor that moves over a list with the up and down keys.
#pragma once

struct TFrameInput;
class TGameSession;

enum class TMenuSound { Cursor, Decision, Cancel, Buzzer };
void PlayMenuSound(TGameSession& session, TMenuSound which);
// A system sound as the game has it now (scripts change them), by TSystemSettings' kind;
// nothing for none or "(OFF)".
void PlaySystemSound(TGameSession& session, int kind);

// Up and down move `cursor` over `count` entries (wrapping round when `wrap`); true when it moved.
bool MoveListCursor(TGameSession& session, const TFrameInput& in, int& cursor, int count,
                    bool wrap);
