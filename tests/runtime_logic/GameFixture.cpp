/*
 * Builds small games in code for the rule tests: a database record set, maps of open cells, and
 * events whose first page holds a script made of lines written as data. TTestGame owns the
 * database and maps and creates a TGameSession whose map loader serves map ID n from Maps[n - 1],
 * collecting the session's log lines. Run starts a script in the main interpreter and steps
 * frames, answering each open window with the next queued key. TypeLetter drives the name-entry
 * grid one key at a time through a callback. TTempFolder makes a private folder under /tmp and
 * deletes it again.
 */
#include "GameFixture.h"

#include "Cp1252.h"
#include "NameEntryMenu.h"

#include <gtest/gtest.h>

#include "LD_CmnEvent.h"
#include "LD_Item.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "LD_Switch.h"
#include "LD_System.h"
#include "LD_Variable.h"
#include <cstdlib>

TVudEventScriptLine L(int code, int indent, std::vector<int32_t> params, std::string text)
{
    // Scripts hold their texts in Windows-1252, as the editor stores them.
    std::string stored;
    Utf8ToCp1252(text, stored);
    return TVudEventScriptLine(code, indent, std::move(stored), std::move(params));
}

TVudEventScriptList Script(TLines lines)
{
    TVudEventScriptList s;
    s.Lines = std::move(lines);
    // Every script ends with this code-0 line, so Script({}) gives a one-line script holding just
    // the end.
    s.Lines.push_back(L(0));
    return s;
}

void MakeDataBase(TVudDataBase& db)
{
    for (int id : {1, 2}) {
        TVudPlayerItem* hero = db.Players().Obtain(id);
        hero->Name = id == 1 ? "Ana" : "Bruno";
        hero->CharSetName = "Hero";
        // Both heroes learn skill 2 at level 3.
        TVudPlayerLearningItem* learn = hero->Learning.Obtain(1);
        learn->Level = 3;
        learn->SkillID = 2;
    }
    db.Items().Obtain(1)->Name = "Poción";
    TVudItemItem* sword = db.Items().Obtain(2);
    sword->Name = "Espada";
    sword->ItemType = 1;
    sword->AttackBonus = 10;
    for (int id = 1; id <= 3; ++id)
        db.Skills().Obtain(id);
    for (int id = 1; id <= 2; ++id)
        db.Statuses().Obtain(id);
    for (int id = 1; id <= 20; ++id) {
        db.Switches().Obtain(id)->Name = "S" + std::to_string(id);
        db.Variables().Obtain(id)->Name = "V" + std::to_string(id);
    }
    // Only slot 0 is filled, with hero 1, so hero 2 is in the database but not in the party.
    db.System().SetPartySize(1);
    db.System().SetPartyMember(0, 1);
}

std::shared_ptr<TVudMap> MakeMap(int w, int h)
{
    auto map = std::make_shared<TVudMap>();
    map->SetWidth(w);
    map->SetHeight(h);
    return map;
}

TVudEventItem& AddEvent(TVudMap& map, int id, int x, int y, int trigger, TLines script,
                        int priority)
{
    TVudEventItem* e = map.Events.Obtain(id);
    e->X = x;
    e->Y = y;
    // Only the event's first page is set up; trigger and priority are narrowed to uint8_t, so they
    // must lie in 0-255.
    TVudEventPageItem* page = e->Pages.At(0);
    page->Trigger = uint8_t(trigger);
    page->Priority = uint8_t(priority);
    page->Script = Script(std::move(script));
    return *e;
}

TTestGame::TTestGame()
{
    MakeDataBase(Db);
    Maps.push_back(MakeMap(10, 8));
}

TGameSession& TTestGame::Start(int x, int y, uint32_t seed)
{
    // The loader ignores its two middle arguments; an ID outside 1..Maps.size() sets the error and
    // gives null instead of indexing out of range.
    auto loader = [this](int id, int, int, std::string& error) -> std::shared_ptr<TVudMap> {
        if (id < 1 || id > int(Maps.size())) {
            error = "no such map";
            return nullptr;
        }
        return Maps[size_t(id - 1)];
    };
    // A second Start replaces the session, but Log is not cleared, so earlier lines stay ahead of
    // the new ones.
    Session = std::make_unique<TGameSession>(Db, loader, seed);
    Session->OnLog = [this](const std::string& line) { Log.push_back(line); };
    Session->Start(1, x, y);
    return *Session;
}

TGameState& TTestGame::State()
{
    if (!Session)
        Start();
    return Session->State();
}

TFrameInput Press(TGameKey key)
{
    TFrameInput in;
    // The key counts both as newly pressed and as held, for this one frame only.
    in.Pressed[size_t(key)] = true;
    in.Held[size_t(key)] = true;
    return in;
}

void TTestGame::Run(const TVudEventScriptList& script, int frames)
{
    if (!Session)
        Start();
    Session->StartScript(script);
    size_t next = 0;
    bool wasOpen = false;
    // `frames` is only a cap: the loop stops as soon as the main interpreter has ended and no
    // window is open.
    for (int f = 0; f < frames && (Session->MainRunning() || Session->WindowOpen()); ++f) {
        TFrameInput in;
        // A window gets one frame to show, then its key.
        if (Session->WindowOpen() && wasOpen)
            in = Press(next < Keys.size() ? Keys[next++] : TGameKey::Decision);
        // wasOpen alternates while a window stays open, so a key goes in at most every second
        // frame; for example, a window seen first at frame 3 gets no key there and its key at
        // frame 4.
        wasOpen = Session->WindowOpen() && !wasOpen;
        Session->Frame(in);
    }
}

// Presses the keys that move the cursor to the cell holding `c` (changing pages through the last
// row) and decision; '\b' presses cancel, '\n' finishes. `press` sends one key to the menu.
void TypeLetter(const TNameEntryMenu& menu, char32_t c, const std::function<void(TGameKey)>& press)
{
    using M = TNameEntryMenu;
    if (c == U'\b') {
        press(TGameKey::Cancel);
        return;
    }
    auto goTo = [&](int row, int column) {
        // Only Down and Right are pressed, so a row or column above or left of the cursor is
        // reached only if the menu wraps; the cap of 20 presses keeps a stuck cursor from looping
        // forever.
        for (int i = 0; i < 20 && menu.Row() != row; ++i)
            press(TGameKey::Down);
        for (int i = 0; i < 20 && menu.Column() != column; ++i)
            press(TGameKey::Right);
        ASSERT_EQ(menu.Row(), row);
        ASSERT_EQ(menu.Column(), column);
    };
    if (c == U'\n') {
        goTo(M::LetterRows, M::Finish);
        press(TGameKey::Decision);
        return;
    }
    // Pages are searched in order and the first cell holding `c` wins.
    for (int page = 0; page < M::PageCount; ++page)
        for (int row = 0; row < M::LetterRows; ++row)
            for (int column = 0; column < M::Columns; ++column)
                if (M::Letter(page, row, column) == c) {
                    if (menu.Page() != page) {
                        // The page cells sit in the last row, one column per page, so column
                        // `page` switches to that page.
                        goTo(M::LetterRows, page);
                        press(TGameKey::Decision);
                    }
                    goTo(row, column);
                    press(TGameKey::Decision);
                    return;
                }
    FAIL() << "no cell holds U+" << std::hex << unsigned(c);
}

TTempFolder::TTempFolder()
{
    // mkdtemp rewrites the X's in place and creates the folder, so the template must be a writable
    // array, not a literal.
    char name[] = "/tmp/tfsaves-XXXXXX";
    Path = mkdtemp(name);
}

TTempFolder::~TTempFolder()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind silently.
    std::filesystem::remove_all(Path, ec);
}
