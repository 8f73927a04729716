/*
 * Builds the small fixture game into a TTestGame, supplies a key script for playing it, and writes
 * the whole project to a folder. MakeFixtureGame adds three events to the first map and a parallel
 * common event to the database. The switches connect these pieces: the villager's yes turns on
 * switch 1 for the door's second page, and the cut-scene turns on switch 2, which gates the step
 * counter. WriteFixtureProject numbers the maps from 1 while saving them, next to the database, a
 * map tree with the start position, and an ini file.
 */
#include "FixtureGame.h"

#include "AtomicFile.h"
#include "CommandCodes.h"
#include "LD_CmnEvent.h"
#include "LD_MapTree.h"
#include "Stream.h"

// The little game: a door whose second page needs switch 1, a villager who asks whether to open
// it, a cut-scene at the start that turns its own switch on, and a parallel common event that
// counts the hero's steps once the cut-scene is over.
void MakeFixtureGame(TTestGame& g)
{
    // The game must already have at least one map.
    TVudMap& map = *g.Maps[0];
    TVudEventItem& door =
        AddEvent(map, 1, 5, 3, 0, {L(ccMessage, 0, {}, "La puerta está cerrada.")});
    // Page 2 has priority 1 and requires switch 1, which is turned on by the villager's yes
    // branch.
    TVudEventPageItem& open = *door.Pages.Insert(2);
    open.Condition.Flags = TVudEventCondition::cfSwitchA;
    open.Condition.SwitchAID = 1;
    open.Priority = 1;
    open.Script = Script({L(ccMessage, 0, {}, "La puerta se abre."), L(ccMoney, 0, {0, 0, 100}),
                          L(ccSwitch, 0, {0, 3, 3, 0})});
    // In the branches, indent 1 marks the lines inside each branch, and each branch is closed by
    // its ccBlockEnd.
    AddEvent(map, 2, 7, 5, 0,
             {
                 L(ccFace, 0, {0, 0, 0}, "Villager"),
                 L(ccMessage, 0, {}, "¿Abro la puerta?"),
                 L(ccChoices, 0, {2}, "Sí/No"),
                 L(ccChoiceBranch, 0, {0}, "Sí"),
                 L(ccSwitch, 1, {0, 1, 1, 0}),
                 L(ccMessage, 1, {}, "Hecho."),
                 L(ccBlockEnd, 1),
                 L(ccChoiceBranch, 0, {1}, "No"),
                 L(ccMessage, 1, {}, "Otra vez será."),
                 L(ccBlockEnd, 1),
                 L(ccChoicesEnd, 0),
                 L(ccFace, 0, {}, ""),
             });
    // The cut-scene's last line turns on switch 2, which is both its own page 2 condition and the
    // step counter's gate.
    TVudEventItem& scene = AddEvent(map, 3, 0, 0, 3,
                                    {
                                        L(ccMessage, 0, {}, "Bienvenido."),
                                        L(ccWait, 0, {5}),
                                        L(ccSwitch, 0, {0, 2, 2, 0}),
                                    },
                                    0);
    scene.Pages.Insert(2)->Condition.Flags = TVudEventCondition::cfSwitchA;
    scene.Pages.Find(2)->Condition.SwitchAID = 2;
    TVudCommonEventItem& steps = *g.Db.CommonEvents().Obtain(1);
    steps.Trigger = TVudCommonEventItem::ctParallel;
    // The common event runs only while switch 2 is on, which means after the cut-scene has
    // finished.
    steps.UseSwitch = 1;
    steps.SwitchID = 2;
    // V5 = x + 1000 y of the hero; a change is a step (V1), remembered in V6.
    steps.Script = Script({
        L(ccVariable, 0, {0, 5, 0, 0, 6, 10001, 1}),
        L(ccVariable, 0, {0, 7, 0, 0, 6, 10001, 2}),
        L(ccVariable, 0, {0, 7, 0, 3, 0, 1000}),
        L(ccVariable, 0, {0, 5, 0, 1, 1, 7}),
        L(ccIf, 0, {1, 5, 1, 6, 5, 0}),
        L(ccVariable, 1, {0, 1, 0, 1, 0, 1}),
        L(ccVariable, 1, {0, 6, 0, 0, 1, 5}),
        L(ccBlockEnd, 1),
        L(ccIfEnd, 0),
    });
}

// Each line gives a frame number and a key, in ascending frame order; a line starting with # is a
// comment.
const char* const kFixtureInput =
    R"(# close the welcome, talk to the villager and say yes, then open the door
20 decision
80 right
120 decision
140 decision
160 decision
200 left
240 up
280 decision
300 decision
)";

void WriteFixtureProject(TTestGame& g, const std::filesystem::path& folder)
{
    TWriter w;
    g.Db.SaveImage(w);
    SaveFileAtomic(folder / "TFPLAY.ldb", w.Buf);
    TVudMapTree tree;
    // The tree is cleared first so that it holds only the root and the maps added here.
    tree.ClearTree();
    tree.Folders.Project = folder;
    tree.AddMap(0, 0)->NodeType = ntRoot;
    for (size_t i = 0; i < g.Maps.size(); ++i) {
        const int id = int(i) + 1;
        // Map IDs are overwritten in vector order, starting at 1, and each map's file name is
        // derived from that ID.
        g.Maps[i]->ID = id;
        g.Maps[i]->SaveToFile(folder / MapFileName(id));
        TVudMapTreeItem* node = tree.AddMap(0, id);
        node->NodeType = ntMap;
        node->Name = "Mapa " + std::to_string(id);
    }
    tree.ActiveMapID = 1;
    // The party starts on map 1, at the fixture's start coordinates.
    tree.StartPosition.Set(TVudMapStartPosition::spParty, 1, kFixtureStartX, kFixtureStartY);
    tree.SaveToFile();
    // The ini file uses CRLF line endings and is written as raw bytes through a span over the
    // string.
    const std::string ini = "[TFPLAY]\r\nGameTitle=La puerta\r\n";
    SaveFileAtomic(folder / "TFPLAY.ini",
                   std::span(reinterpret_cast<const uint8_t*>(ini.data()), ini.size()));
}
