/*
 * Runs a name entry that a script opens, one frame at a time. Frame moves the cursor over
 * LetterRows rows of letters plus a control row, then handles the decision or cancel key. Letters
 * are kept as Unicode code points in FName: they are read from the hero's Code Page 1252 name at
 * the start and written back in that encoding on finish, while Name gives UTF-8 for display.
 * Finishing sets FClosed, after which Frame does nothing and returns false.
 */
#include "NameEntryMenu.h"

#include <algorithm>
#include <string_view>

#include "Cp1252.h"
#include "GameSession.h"
#include "LD_Event.h"
#include "MenuKit.h"

namespace {
// Every letter a Spanish name needs; each page fills the grid, its last cell a space.
constexpr std::u32string_view kPages[TNameEntryMenu::PageCount] = {
    U"ABCDEFGHIJKLMNÑOPQRSTUVWXYZÁÉÍÓÚÜ¡!¿?.- ",
    U"abcdefghijklmnñopqrstuvwxyzáéíóúü¡!¿?.- ",
    U"0123456789¡!¿?.,;:-'\"()/+*=&%#@$€<>_~ªº ",
};
// Each page must hold exactly Columns × LetterRows = 40 characters, so Letter can index by row *
// Columns + column without checking the string's length.
static_assert(kPages[0].size() == TNameEntryMenu::Columns * TNameEntryMenu::LetterRows &&
              kPages[1].size() == kPages[0].size() && kPages[2].size() == kPages[0].size());

constexpr const char* kControls[TNameEntryMenu::ControlCount] = {"ABC", "abc", "123", "Borrar",
                                                                 "Fin"};
// The grid's columns shared among the controls: 10 / 5 gives 2 letter columns per control, used to
// carry the column between the rows.
constexpr int kControlWidth = TNameEntryMenu::Columns / TNameEntryMenu::ControlCount;
} // namespace

TNameEntryMenu::TNameEntryMenu(TGameSession& session, const TVudEventScriptLine& line)
    : TGameMenu(session), FHeroID(line.Param(0))
{
    // Any page parameter other than 1 opens the upper-case page; the signs page is only reached
    // through its control.
    FPage = line.Param(1) == 1 ? 1 : 0;
    const TGameHero* hero = session.State().Hero(FHeroID);
    // The current name is copied only when the third parameter asks for it, one byte per
    // character, and cut off at MaxLength characters.
    if (hero && line.Param(2) != 0)
        for (unsigned char c : hero->Name)
            if (int(FName.size()) < MaxLength)
                FName.push_back(Cp1252ToUnicode(c));
}

char32_t TNameEntryMenu::Letter(int page, int row, int column)
{
    if (page < 0 || page >= PageCount || row < 0 || row >= LetterRows || column < 0 ||
        column >= Columns)
        return 0;
    return kPages[page][size_t(row * Columns + column)];
}

const char* TNameEntryMenu::ControlLabel(int control)
{
    return control >= 0 && control < ControlCount ? kControls[control] : "";
}

std::string TNameEntryMenu::Name() const
{
    std::string out;
    for (char32_t c : FName)
        AppendUtf8(out, c);
    return out;
}

bool TNameEntryMenu::Frame(const TFrameInput& in)
{
    if (FClosed)
        return false;
    // Movement is handled before the keys, so a frame with both moves the cursor first and then
    // acts on the new cell.
    move(in);
    if (in.pressed(TGameKey::Decision))
        choose();
    else if (in.pressed(TGameKey::Cancel))
        erase();
    return !FClosed;
}

// The cursor wraps round each way; between the letters and the last row it keeps to the column.
void TNameEntryMenu::move(const TFrameInput& in)
{
    const int before = FRow * Columns + FColumn;
    const bool onControls = FRow == LetterRows;
    const int width = onControls ? ControlCount : Columns;
    if (in.pressed(TGameKey::Left))
        FColumn = (FColumn + width - 1) % width;
    else if (in.pressed(TGameKey::Right))
        FColumn = (FColumn + 1) % width;
    else if (in.pressed(TGameKey::Up) || in.pressed(TGameKey::Down)) {
        const int rows = LetterRows + 1;
        // Up adds rows - 1, which is -1 modulo the 5 rows, so row 0 wraps to the control row and
        // the control row wraps back to row 0.
        const int row = (FRow + (in.pressed(TGameKey::Up) ? rows - 1 : 1)) % rows;
        // Leaving the control row, control c goes to letter column c * 2. Entering it, column x
        // goes to control x / 2; for example, column 7 becomes control 3, Delete.
        if (onControls)
            FColumn = FColumn * kControlWidth;
        else if (row == LetterRows)
            FColumn = FColumn / kControlWidth;
        FRow = row;
    }
    // The sound plays only when the cell changed, found by comparing flattened indexes.
    if (FRow * Columns + FColumn != before)
        PlayMenuSound(FSession, TMenuSound::Cursor);
}

void TNameEntryMenu::choose()
{
    if (FRow < LetterRows) {
        if (int(FName.size()) >= MaxLength) {
            PlayMenuSound(FSession, TMenuSound::Buzzer);
            return;
        }
        FName.push_back(Letter(FPage, FRow, FColumn));
        PlayMenuSound(FSession, TMenuSound::Decision);
        return;
    }
    switch (FColumn) {
    case ToUpper:
    case ToLower:
    case ToSigns:
        // The three page controls are numbered 0 to 2 like the pages, so the column doubles as the
        // page.
        FPage = FColumn;
        PlayMenuSound(FSession, TMenuSound::Decision);
        break;
    case Delete:
        erase();
        break;
    default: {
        TGameHero* hero = FSession.State().Hero(FHeroID);
        // A hero needs a name that shows: one of spaces only is refused like an empty one.
        if (!hero ||
            std::all_of(FName.begin(), FName.end(), [](char32_t c) { return c == U' '; })) {
            PlayMenuSound(FSession, TMenuSound::Buzzer);
            return;
        }
        std::string stored;
        // Each code point becomes one byte, so a 12-character name is stored as 12 bytes.
        for (char32_t c : FName)
            stored += char(UnicodeToCp1252(c));
        hero->Name = stored;
        PlayMenuSound(FSession, TMenuSound::Decision);
        FClosed = true;
        break;
    }
    }
}

void TNameEntryMenu::erase()
{
    // Cancel on an empty name only buzzes; cancel never closes the menu, so Finish is the only way
    // out.
    if (FName.empty()) {
        PlayMenuSound(FSession, TMenuSound::Buzzer);
        return;
    }
    FName.pop_back();
    PlayMenuSound(FSession, TMenuSound::Cancel);
}

std::unique_ptr<TGameMenu> MakeNameEntryMenu(TGameSession& session, const TVudEventScriptLine& line)
{
    // Refuses to open an entry with no hero to name; finishing such an entry could only buzz.
    if (!session.State().Hero(line.Param(0)))
        return nullptr;
    return std::make_unique<TNameEntryMenu>(session, line);
}
