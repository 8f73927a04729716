/*
 * Turns a text file of timed key presses into keyboard events. The file is read with a size bound
 * and parsed into presses, each game key maps to one keyboard key, and TKeyScript gives, for a
 * logic frame, the releases and presses that fall due on it.
 */
#include "KeyScript.h"

#include "BoundedRead.h"

bool ReadKeyPressFile(const std::string& file, std::vector<TKeyPress>& presses, std::string& error)
{
    std::string text;
    const TReadFault fault = ReadTextBounded(file, kMaxKeyFileSize, text);
    std::string why;
    if (fault != TReadFault::None)
        why = ReadFaultReason(fault, kMaxKeyFileSize);
    else if (!ParseKeyPresses(text, presses, why))
        why = why.empty() ? "no se puede leer" : why;
    if (why.empty())
        return true;
    error = file + ": " + why;
    return false;
}

TKey KeyboardKeyOf(TGameKey key)
{
    switch (key) {
    case TGameKey::Up:
        return TKey::Up;
    case TGameKey::Down:
        return TKey::Down;
    case TGameKey::Left:
        return TKey::Left;
    case TGameKey::Right:
        return TKey::Right;
    case TGameKey::Decision:
        return TKey::Enter;
    // Esc would end the game.
    case TGameKey::Cancel:
        return TKey::X;
    case TGameKey::Shift:
        return TKey::Shift;
    default:
        return TKey::None;
    }
}

TKeyScript::TKeyScript(std::vector<TKeyPress> presses) : FPresses(std::move(presses))
{
}

// Every press is checked on each call. A press at frame 10 with hold 3 gives a KeyDown at frame 10
// and a KeyUp at frame 13.
std::vector<TInputEvent> TKeyScript::At(long frame) const
{
    std::vector<TInputEvent> events;
    auto add = [&events](TInputEvent::TKind kind, TGameKey key) {
        TInputEvent e;
        e.Kind = kind;
        e.Key = KeyboardKeyOf(key);
        events.push_back(e);
    };
    for (const TKeyPress& p : FPresses)
        if (p.Frame + p.Hold == frame)
            add(TInputEvent::TKind::KeyUp, p.Key);
    for (const TKeyPress& p : FPresses)
        if (p.Frame == frame)
            add(TInputEvent::TKind::KeyDown, p.Key);
    return events;
}
