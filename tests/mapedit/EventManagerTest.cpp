// The event manager without a window: what stands on a cell, free IDs, create, copy and paste
// with the 563 block, delete, the teleport event and the start positions.
#include "EventManager.h"
#include "CommandCodes.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapUndo.h"
#include "Stream.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Tree, Map and Clipboard are declared before Manager, so they are built first and already exist
// when Manager is constructed from them.
struct TManagerFixture {
    TVudMapTree Tree;
    TVudMap Map;
    TMemoryEventClipboard Clipboard;
    TVudEventManager Manager{&Tree, &Map, Clipboard};
    // Counts OnChange calls, to show which operations report a change and which do not.
    int Changes = 0;

    explicit TManagerFixture(int mapID = 1, int w = 20, int h = 15)
    {
        Map.ID = mapID;
        Map.Resize(w, h);
        // Cleared after Resize so Modified reflects only what the manager does.
        Map.Modified = false;
        Tree.ActiveMapID = mapID;
        Manager.OnChange = [this] { ++Changes; };
    }
    // Puts an event straight into the map, giving it the generated name when none is passed, then
    // calls MapChanged as the tests do after every change made outside the manager.
    TVudEventItem& Add(int id, int x, int y, const std::string& name = {})
    {
        TVudEventItem* e = Map.Events.Obtain(id);
        e->X = x, e->Y = y;
        e->Name = name.empty() ? GeneratedEventName(id) : name;
        Manager.MapChanged();
        return *e;
    }
    // Creates through the editor hook, confirming at once.
    bool Create(int x, int y)
    {
        // The hook applies only new events, so Create adds one on an empty cell and leaves an
        // existing event untouched.
        Manager.OnEdit = [](TVudEventItem& copy, int, bool isNew, const auto& apply) {
            if (isNew)
                apply(copy);
        };
        return Manager.EditAt(x, y, 0);
    }
};

TEST(EventManager, FindsEventsAndStartPositionsAndNamesThem)
{
    TManagerFixture f;
    f.Add(3, 4, 5, "Puerta");
    f.Tree.StartPosition.Set(0, 1, 2, 2);
    f.Tree.StartPosition.Set(3, 1, 7, 7);
    f.Tree.StartPosition.Set(1, 2, 9, 9); // another map's boat
    EXPECT_EQ(f.Manager.FindAt(4, 5), 3);
    EXPECT_EQ(f.Manager.GetNameAt(4, 5), "Puerta");
    EXPECT_EQ(f.Manager.FindAt(2, 2), TVudEventManager::fdParty);
    EXPECT_EQ(f.Manager.GetNameAt(2, 2), "H\xE9roes");
    EXPECT_EQ(f.Manager.GetNameAt(7, 7), "Aeronave");
    // The second argument of Set is the map, so the start on map 2 at (9, 9) is not found here,
    // and (-1, 99) lies off the map.
    EXPECT_EQ(f.Manager.FindAt(9, 9), 0);
    EXPECT_EQ(f.Manager.GetNameAt(0, 0), "");
    EXPECT_EQ(f.Manager.FindAt(-1, 99), 0);
    // An event and a start position on one cell: the event is found.
    f.Add(8, 2, 2);
    EXPECT_EQ(f.Manager.FindAt(2, 2), 8);
}

TEST(EventManager, NewEventsTakeTheLowestFreeID)
{
    TManagerFixture f;
    // IDs 1, 2 and 4 leave 3 as the lowest free; once 3 is created the next free is 5.
    f.Add(1, 0, 0), f.Add(2, 1, 0), f.Add(4, 2, 0);
    EXPECT_EQ(f.Manager.LowestFreeID(), 3);
    ASSERT_TRUE(f.Create(5, 5));
    const TVudEventItem* e = f.Map.Events.Find(3);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Name, "EV0003");
    EXPECT_EQ(e->X, 5);
    EXPECT_EQ(e->Y, 5);
    EXPECT_TRUE(f.Map.Modified);
    EXPECT_EQ(f.Changes, 1);
    EXPECT_EQ(f.Manager.FindAt(5, 5), 3);
    EXPECT_EQ(f.Manager.LowestFreeID(), 5);
}

TEST(EventManager, EditingGivesTheEditorACopyAndOnlyApplyChangesTheMap)
{
    TManagerFixture f;
    f.Add(2, 3, 3, "Viejo");
    f.Manager.OnEdit = [&](TVudEventItem& copy, int id, bool isNew, const auto& apply) {
        EXPECT_EQ(id, 2);
        EXPECT_FALSE(isNew);
        copy.Name = "Nuevo";
        // The editor works on a copy, so the map keeps "Viejo" until apply is called.
        EXPECT_EQ(f.Map.Events.Find(2)->Name, "Viejo");
        apply(copy);
    };
    ASSERT_TRUE(f.Manager.EditAt(3, 3, 0));
    EXPECT_EQ(f.Map.Events.Find(2)->Name, "Nuevo");
    // A new event shows the tile the caller passes.
    f.Manager.OnEdit = [](TVudEventItem& copy, int, bool, const auto& apply) { apply(copy); };
    // ID 1 is free, so the new event at (6, 6) takes it, and its first page gets the 17 passed in.
    ASSERT_TRUE(f.Manager.EditAt(6, 6, 17));
    EXPECT_EQ(f.Map.Events.Find(1)->Pages.At(0)->CharSetIndex, 17);
}

struct TPasteCase {
    const char* Name;
    int CopiedID;
    std::string CopiedName;
    std::string Expected; // name after pasting where the lowest free ID is 12
};

TEST(EventManager, PastedEventsTakeTheFreeIDAndGeneratedNamesFollowIt)
{
    // A name counts as generated only as "EV" plus four digits other than 0000; such a name, or an
    // empty one, follows the new ID to EV0012, and every other name is kept.
    const TPasteCase cases[] = {
        {"generated name", 7, "EV0007", "EV0012"},
        {"own name", 7, "Puerta", "Puerta"},
        {"EV0000 is not generated", 7, "EV0000", "EV0000"},
        {"empty name", 7, "", "EV0012"},
        {"not four digits", 7, "EV12", "EV12"},
    };
    for (const TPasteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TManagerFixture source;
        TVudEventItem& e = source.Add(c.CopiedID, 1, 1);
        e.Name = c.CopiedName;
        e.Pages.At(0)->Script.Lines.insert(e.Pages.At(0)->Script.Lines.begin(),
                                           TVudEventScriptLine(ccMessage, 0, "Hola"));
        source.Manager.MapChanged();
        ASSERT_TRUE(source.Manager.CopyAt(1, 1));

        TManagerFixture target;
        target.Clipboard = source.Clipboard;
        // With IDs 1 to 11 and 13 taken, 12 is the lowest free; events 1 to 11 sit at (1, 0) to
        // (11, 0).
        for (int id = 1; id <= 11; ++id)
            target.Add(id, id, 0);
        target.Add(13, 0, 1);
        ASSERT_TRUE(target.Manager.PasteAt(4, 4));
        const TVudEventItem* pasted = target.Map.Events.Find(12);
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->Name, c.Expected);
        EXPECT_EQ(pasted->X, 4);
        EXPECT_EQ(pasted->Y, 4);
        EXPECT_EQ(pasted->Pages.At(0)->Script.Line(0)->Text, "Hola");
        // Occupied cells take nothing.
        EXPECT_FALSE(target.Manager.PasteAt(4, 4));
        // (1, 0) holds event 1.
        EXPECT_FALSE(target.Manager.PasteAt(1, 0));
        // The twelve events placed before, plus the one pasted.
        EXPECT_EQ(target.Map.Events.Count(), 13);
    }
}

TEST(EventManager, MalformedBlocksPasteNothing)
{
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(563);
    std::vector<std::uint8_t> noise(300);
    for (auto& b : noise)
        b = std::uint8_t(random());
    noise[4] = 0x9B; // not an event's 0
    TVudEventItem e;
    e.Name = "Cofre";
    std::vector<std::uint8_t> truncated = TVudEventManager::EventBlock(e);
    // Dropping the last three bytes cuts the record short.
    truncated.resize(truncated.size() - 3);
    std::vector<std::uint8_t> shortCount = TVudEventManager::EventBlock(e);
    shortCount[0] = std::uint8_t(shortCount[0] - 2); // the record cut inside by the count
    std::vector<std::uint8_t> eventAfterZero = TVudEventManager::EventBlock(e);
    eventAfterZero.insert(eventAfterZero.end() - 1, 0x00); // a byte after the record's end
    // The count is raised by one to cover the inserted byte.
    eventAfterZero[0] = std::uint8_t(eventAfterZero[0] + 1);
    const std::pair<const char*, std::vector<std::uint8_t>> blocks[] = {
        {"60005", TVudEventManager::StartBlock(4)},
        {"59999", TVudEventManager::StartBlock(-2)},
        {"truncated", truncated},
        {"count short of the record", shortCount},
        {"bytes after the record", eventAfterZero},
        {"random bytes", noise},
        {"empty", {}},
        {"count only", {0, 0, 0, 0}},
        {"count beyond the block", {0xFF, 0xFF, 0xFF, 0x7F, 0}},
    };
    // Every block must be refused whole: no event, no party start, no change report, and the map
    // still unmodified.
    for (const auto& [name, block] : blocks) {
        SCOPED_TRACE(name);
        TManagerFixture f;
        f.Clipboard.Set(CF_MAPEVENT, block);
        EXPECT_FALSE(f.Manager.PasteAt(3, 3));
        EXPECT_EQ(f.Map.Events.Count(), 0);
        EXPECT_EQ(f.Tree.StartPosition.PartyMapID, 0);
        EXPECT_EQ(f.Changes, 0);
        EXPECT_FALSE(f.Map.Modified);
    }
}

TEST(EventManager, AFullMapCreatesPastesAndTeleportsNothing)
{
    TManagerFixture f(1, 100, 100);
    // Events fill rows of 100 cells: ID 1 at (1, 0), ID 100 at (0, 1).
    for (int id = 1; id <= kMaxMapEventID; ++id)
        f.Add(id, id % 100, id / 100);
    // A full map has no free ID and reports 0.
    EXPECT_EQ(f.Manager.LowestFreeID(), 0);
    bool editorOpened = false, teleportAsked = false;
    f.Manager.OnEdit = [&](TVudEventItem&, int, bool, const auto&) { editorOpened = true; };
    f.Manager.OnTeleport = [&](TVudEventItem&, int, TVudEventScriptList&) {
        return teleportAsked = true;
    };
    TVudEventItem e;
    f.Clipboard.Set(CF_MAPEVENT, TVudEventManager::EventBlock(e));
    // With no ID to hand out, neither the editor nor the teleport dialog is opened.
    EXPECT_FALSE(f.Manager.EditAt(5, 90, 0));
    EXPECT_FALSE(f.Manager.PasteAt(5, 90));
    EXPECT_FALSE(f.Manager.CreateTeleportAt(5, 90));
    EXPECT_FALSE(editorOpened);
    EXPECT_FALSE(teleportAsked);
    EXPECT_EQ(f.Map.Events.Count(), kMaxMapEventID);
    EXPECT_EQ(f.Changes, 0);
    // The existing ones still open.
    EXPECT_TRUE(f.Manager.EditAt(1, 0, 0));
}

TEST(EventManager, TheTeleportEventHidesTeleportsAndShowsOnTouch)
{
    TManagerFixture f;
    f.Add(1, 0, 0);
    // The dialog gets the new event before it is added to the map: ID 2, its generated name and
    // the clicked cell.
    f.Manager.OnTeleport = [](TVudEventItem& event, int id, TVudEventScriptList& lines) {
        EXPECT_EQ(id, 2);
        EXPECT_EQ(event.Name, "EV0002");
        EXPECT_EQ(event.X, 6);
        lines.Add(TVudEventScriptLine(ccTeleport, 0, "", {3, 10, 11}));
        return true;
    };
    ASSERT_TRUE(f.Manager.CreateTeleportAt(6, 7));
    const TVudEventItem* e = f.Map.Events.Find(2);
    ASSERT_TRUE(e);
    const TVudEventPageItem& page = *e->Pages.At(0);
    EXPECT_EQ(page.Trigger, 1);
    // The dialog's single line is placed between a screen erase and a screen show, followed by the
    // script's end.
    EXPECT_EQ(page.Script.Lines, (std::vector<TVudEventScriptLine>{{ccEraseScreen, 0, "", {-1}},
                                                                   {ccTeleport, 0, "", {3, 10, 11}},
                                                                   {ccShowScreen, 0, "", {-1}},
                                                                   {scEnd, 0}}));
    EXPECT_EQ(f.Changes, 1);
    // A cancelled dialog or an occupied cell makes nothing.
    f.Manager.OnTeleport = [](TVudEventItem&, int, TVudEventScriptList&) { return false; };
    // A cancelled dialog returns false and adds nothing.
    EXPECT_FALSE(f.Manager.CreateTeleportAt(8, 8));
    // (6, 7) now holds event 2.
    EXPECT_FALSE(f.Manager.CreateTeleportAt(6, 7));
    EXPECT_EQ(f.Map.Events.Count(), 2);
}

TEST(EventManager, StartPositionsAreSetCopiedToOtherMapsAndCleared)
{
    TManagerFixture first(1);
    ASSERT_TRUE(first.Manager.SetPartyStartAt(3, 4));
    EXPECT_EQ(first.Tree.StartPosition.PartyMapID, 1);
    ASSERT_TRUE(first.Manager.CopyAt(3, 4));
    // A copied party start goes to the clipboard as StartBlock(0).
    EXPECT_EQ(first.Clipboard.Get(CF_MAPEVENT), TVudEventManager::StartBlock(0));

    // The same tree with map 2 open: pasting moves the party's start there.
    TVudMap other;
    other.ID = 2;
    other.Resize(10, 10);
    first.Tree.ActiveMapID = 2;
    // A second manager shares the tree and the clipboard but works on map 2, the tree's active map
    // now.
    TVudEventManager second(&first.Tree, &other, first.Clipboard);
    ASSERT_TRUE(second.PasteAt(5, 6));
    EXPECT_EQ(first.Tree.StartPosition.PartyMapID, 2);
    EXPECT_EQ(first.Tree.StartPosition.PartyX, 5);
    EXPECT_EQ(first.Tree.StartPosition.PartyY, 6);
    EXPECT_EQ(second.FindAt(5, 6), TVudEventManager::fdParty);
    // Cut clears it; an occupied cell does not take the party.
    ASSERT_TRUE(second.CutAt(5, 6));
    EXPECT_EQ(first.Tree.StartPosition.PartyMapID, 0);
    TVudEventItem* e = other.Events.Obtain(1);
    e->X = 1, e->Y = 1;
    second.MapChanged();
    // Event 1 at (1, 1) keeps the party's start off that cell.
    EXPECT_FALSE(second.SetPartyStartAt(1, 1));
    // A vehicle goes where chosen, even onto an event.
    second.OnChooseVehicle = [] { return 2; };
    // The chooser's answer 2 puts the ship's start on the event's cell; an answer of 0 is a cancel
    // and sets nothing.
    ASSERT_TRUE(second.SetVehicleStartAt(1, 1));
    EXPECT_EQ(first.Tree.StartPosition.ShipMapID, 2);
    second.OnChooseVehicle = [] { return 0; };
    EXPECT_FALSE(second.SetVehicleStartAt(2, 2));
}

TEST(EventManager, DeleteKeepsOtherIDsAndEditsAreUndoSteps)
{
    TManagerFixture f;
    TMapUndoHistory history;
    f.Manager.SetHistory(&history);
    f.Add(1, 1, 1), f.Add(2, 2, 2), f.Add(3, 3, 3);
    ASSERT_TRUE(f.Manager.DeleteAt(2, 2));
    EXPECT_FALSE(f.Map.Events.Find(2));
    EXPECT_TRUE(f.Map.Events.Find(3));
    EXPECT_FALSE(f.Manager.DeleteAt(2, 2));
    // Undo restores event 2 in the map directly, so MapChanged is called before FindAt.
    ASSERT_TRUE(history.Undo());
    f.Manager.MapChanged();
    EXPECT_EQ(f.Manager.FindAt(2, 2), 2);
    // An event moved behind the manager's back is still found where it went.
    f.Map.Events.Find(3)->X = 9;
    // With no MapChanged after the move, the old cell (3, 3) no longer reports event 3.
    EXPECT_EQ(f.Manager.FindAt(3, 3), 0);
}

// The map and its tree as files hold them: what an undo must bring back byte for byte.
std::vector<std::uint8_t> savedBytes(const TManagerFixture& f)
{
    std::vector<std::uint8_t> bytes = f.Map.SaveToFileBytes();
    TWriter tree;
    f.Tree.SaveTreeToStream(tree);
    // The tree bytes follow the map bytes, so a change to either shows up in one comparison.
    bytes.insert(bytes.end(), tree.Buf.begin(), tree.Buf.end());
    return bytes;
}

struct TStepCase {
    const char* Step; // what the "Edición" menu names
    std::function<bool(TManagerFixture&)> Do;
};

// Each event operation is one step named for what it did: undone, the map and its tree are as
// before; redone, as after.
TEST(EventManager, EachOperationIsOneNamedStepUndoneAndRedoneByteForByte)
{
    const auto edit = [](TManagerFixture& f) {
        f.Manager.OnEdit = [](TVudEventItem& copy, int, bool, const auto& apply) {
            copy.Pages.At(0)->CharSetIndex = 5;
            apply(copy);
        };
        return f.Manager.EditAt(2, 2, 0);
    };
    const auto teleport = [](TManagerFixture& f) {
        f.Manager.OnTeleport = [](TVudEventItem&, int, TVudEventScriptList& lines) {
            lines.Add(TVudEventScriptLine(ccTeleport, 0, "", {3, 10, 11}));
            return true;
        };
        return f.Manager.CreateTeleportAt(10, 10);
    };
    // Each case starts from "Alcalde" at (2, 2), a second event at (5, 5) and the party on map 1
    // at (7, 7), so a new event takes ID 3 and the name EV0003.
    const TStepCase cases[] = {
        {"crear evento 'EV0003'", [](TManagerFixture& f) { return f.Create(10, 10); }},
        {"crear evento 'EV0003'", teleport},
        {"editar evento 'Alcalde'", edit},
        {"borrar evento 'Alcalde'", [](TManagerFixture& f) { return f.Manager.DeleteAt(2, 2); }},
        {"borrar evento 'Darío'", [](TManagerFixture& f) { return f.Manager.DeleteAt(5, 5); }},
        {"cortar evento 'Alcalde'", [](TManagerFixture& f) { return f.Manager.CutAt(2, 2); }},
        {"pegar evento 'Alcalde'",
         [](TManagerFixture& f) { return f.Manager.CopyAt(2, 2) && f.Manager.PasteAt(11, 3); }},
        {"fijar posición inicial del grupo",
         [](TManagerFixture& f) { return f.Manager.SetPartyStartAt(12, 12); }},
        {"fijar posición inicial de la aeronave",
         [](TManagerFixture& f) {
             f.Manager.OnChooseVehicle = [] { return 3; };
             return f.Manager.SetVehicleStartAt(12, 12);
         }},
        {"borrar posición inicial del grupo",
         [](TManagerFixture& f) { return f.Manager.DeleteAt(7, 7); }},
        {"cortar posición inicial del grupo",
         [](TManagerFixture& f) { return f.Manager.CutAt(7, 7); }},
        {"pegar posición inicial del grupo",
         [](TManagerFixture& f) { return f.Manager.CopyAt(7, 7) && f.Manager.PasteAt(1, 9); }},
    };
    for (const TStepCase& c : cases) {
        SCOPED_TRACE(c.Step);
        TManagerFixture f;
        TMapUndoHistory history;
        history.SetTree(&f.Tree);
        f.Manager.SetHistory(&history);
        f.Add(1, 2, 2, "Alcalde");
        f.Add(2, 5, 5, "Dar\xEDo");
        f.Tree.StartPosition.Set(0, 1, 7, 7);
        const std::vector<std::uint8_t> before = savedBytes(f);

        ASSERT_TRUE(c.Do(f));
        const std::vector<std::uint8_t> after = savedBytes(f);
        // Each operation must change the saved bytes, so an undo that restores nothing could not
        // pass.
        EXPECT_NE(after, before);
        EXPECT_EQ(history.UndoCount(), 1);
        EXPECT_EQ(history.UndoText(), c.Step);

        ASSERT_TRUE(history.Undo());
        // The history changes the map without the manager, so MapChanged follows each undo and
        // redo.
        f.Manager.MapChanged();
        EXPECT_EQ(savedBytes(f), before);
        EXPECT_EQ(history.RedoText(), c.Step);
        ASSERT_TRUE(history.Redo());
        f.Manager.MapChanged();
        EXPECT_EQ(savedBytes(f), after);
    }
}

// "Aplicar" twice on a new event: the first creates it, the second edits it, each a step.
TEST(EventManager, ApplyingANewEventAgainIsAnEditStep)
{
    TManagerFixture f;
    TMapUndoHistory history;
    f.Manager.SetHistory(&history);
    // The hook applies twice: the first call creates the event as EV0001, the second renames it.
    f.Manager.OnEdit = [](TVudEventItem& copy, int, bool, const auto& apply) {
        apply(copy);
        copy.Name = "Alcalde";
        apply(copy);
    };
    ASSERT_TRUE(f.Manager.EditAt(4, 4, 0));
    EXPECT_EQ(history.UndoText(), "editar evento 'Alcalde'");
    ASSERT_TRUE(history.Undo());
    // One undo brings back the name EV0001 and leaves the create step on top; a second removes the
    // event.
    EXPECT_EQ(history.UndoText(), "crear evento 'EV0001'");
    EXPECT_EQ(f.Map.Events.Find(1)->Name, "EV0001");
    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(f.Map.Events.Find(1));
}

} // namespace
