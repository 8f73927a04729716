// Name entry opened by a script: a grid of letters on three pages (upper case, lower case,
// digits and signs, with the Spanish letters), a last row that switches pages, deletes and
// finishes; the name goes to the hero when finished.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameMenu.h"

class TVudEventScriptLine;

class TNameEntryMenu : public TGameMenu {
public:
    static constexpr int Columns = 10, LetterRows = 4;
    static constexpr int PageCount = 3;
    // The last row: one entry per page, delete, finish.
    enum TControl { ToUpper, ToLower, ToSigns, Delete, Finish, ControlCount };
    static constexpr int MaxLength = 12; // characters, as a hero's name holds

    // The command's line: hero, first page, whether the current name starts the entry.
    TNameEntryMenu(TGameSession& session, const TVudEventScriptLine& line);

    const char* Kind() const override { return "name"; }
    bool Frame(const TFrameInput& in) override;

    int HeroID() const { return FHeroID; }
    int Page() const { return FPage; }
    // The letter of a cell of the page, or 0 outside the grid.
    static char32_t Letter(int page, int row, int column);
    // The label of a last-row entry (UTF-8).
    static const char* ControlLabel(int control);
    // The cursor: a letter row and column, or the last row (LetterRows) and a control.
    int Row() const { return FRow; }
    int Column() const { return FColumn; }
    // The name entered so far, UTF-8, and how many characters it has.
    std::string Name() const;
    int Length() const { return int(FName.size()); }
    const std::vector<char32_t>& Characters() const { return FName; }
    bool Closed() const { return FClosed; }

private:
    void move(const TFrameInput& in);
    void choose();
    void erase();

    int FHeroID = 0;
    int FPage = 0;
    int FRow = 0, FColumn = 0;
    std::vector<char32_t> FName;
    bool FClosed = false;
};

// Null when the hero does not exist.
std::unique_ptr<TGameMenu> MakeNameEntryMenu(TGameSession& session,
                                             const TVudEventScriptLine& line);
