/*
 * Runs the uses command of tfdata over a small project written to disk and compares its report
 * line by line. makeProject writes the database, the map tree and map 1 so that switch 7 and
 * variable 3 appear in triggers, conditions and scripts, beside stored references that are not in
 * effect and must stay out of the report. Each expected line is tab-separated: a place, numbers
 * locating the entry, and the text shown for it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// A project where switch 7 and variable 3 are used in each kind of place, and near misses.
fs::path makeProject(const fs::path& dir)
{
    const fs::path project = dir / "Proyecto";
    fs::create_directories(project);
    TVudDataBase db;
    db.Reset();
    // The report shows names beside the IDs, as in [0007:Luz].
    db.Switches().Obtain(7)->Name = "Luz";
    db.Variables().Obtain(3)->Name = "Pasos";
    TVudCommonEventItem* lamp = db.CommonEvents().Obtain(1);
    lamp->Name = "L\xE1mpara";
    lamp->Trigger = TVudCommonEventItem::ctParallel;
    lamp->UseSwitch = 1;
    lamp->SwitchID = 7;
    lamp->Script.Lines = {{10220, 0, "", {0, 3, 3, 1, 0, 1, 0}}, {0, 0}};
    TVudCommonEventItem* called = db.CommonEvents().Obtain(2); // a call never waits for its switch
    called->Trigger = TVudCommonEventItem::ctCall;
    called->UseSwitch = 1;
    called->SwitchID = 7;
    TVudMonGroupItem* troop = db.MonGroups().Obtain(1);
    troop->Members.Obtain(1)->MonsterID = 1;
    TVudBattleEventPageItem* battle = troop->Pages.Obtain(1);
    // The troop's first page asks for switch 7 through its B switch, and the report lists it under
    // troop 1, page 1.
    battle->Trigger.Flags = TVudBattleEventTrigger::tfSwitchB;
    battle->Trigger.SwitchBID = 7;
    TWriter w;
    db.SaveImage(w);
    SaveFileAtomic(project / TVudDataBase::FileName, w.Buf);

    TVudMapTree tree;
    tree.ClearTree();
    tree.AddMap(0, 0)->Name = "Juego";
    TVudMapTreeItem* town = tree.AddMap(0, 1);
    town->Name = "Pueblo";
    // The report labels the results from map 1 with this node's name, Pueblo.
    town->NodeType = ntMap;
    TWriter t;
    tree.SaveTreeToStream(t);
    SaveFileAtomic(project / kMapTreeFileName, t.Buf);

    TVudMap map;
    map.Clear();
    map.SetWidth(20);
    map.SetHeight(15);
    TVudEventItem* door = map.Events.Obtain(2);
    door->Name = "Puerta";
    TVudEventPageItem* shut = door->Pages.ItemByID(1);
    // Both flags are set, so the page condition is reported for the switch search and for the
    // variable search alike.
    shut->Condition.Flags = TVudEventCondition::cfSwitchA | TVudEventCondition::cfVariable;
    shut->Condition.SwitchAID = 7;
    shut->Condition.VariableID = 3;
    shut->Condition.VariableValue = 4;
    // The first switch command, with 5 and 9 in its params, is listed for switch 7; the second,
    // with 8 and 9, is absent from the expected report.
    shut->Script.Lines = {
        {12010, 0, "", {0, 7, 0, 0, 0, 0}},
        {10210, 1, "", {1, 5, 9, 1}},
        {10210, 1, "", {1, 8, 9, 1}},
        {10, 1},
        {22011, 0},
        {0, 0},
    };
    TVudEventPageItem* open = door->Pages.Obtain(2);
    open->Condition.Flags = 0; // switch 7 stored but not asked for
    open->Condition.SwitchAID = 7;
    open->Script.Lines = {
        {12010, 0, "", {1, 5, 1, 3, 0, 0}}, {10, 1}, {22011, 0}, {0, 0}}; // V5 = V3
    SaveFileAtomic(project / MapFileName(1), map.SaveToFileBytes());
    return project;
}

TEST(TfDataUses, FindsEveryPlaceThatReadsOrWritesASwitch)
{
    const fs::path dir = ToolTestDir("tfdata-uses-");
    const fs::path project = makeProject(dir);
    // Expected order is map results, then common events, then troops; the door's condition sits at
    // position 0 and its first script line at 1, while common event 2 and page 2's stored switch
    // are left out.
    const TToolRun r = RunTfData(dir, "uses '" + project.string() + "' --switch 7");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Pueblo\t2\t1\t0\tCondición: Interruptor [0007:Luz]\n"
                     "Pueblo\t2\t1\t1\t<>Condiciones: Interuptor [0007:Luz]ON\n"
                     "Pueblo\t2\t1\t2\t<>Interruptor:[0005-0009] Desactivar\n"
                     "common\t1\t0\t0\tCondición: Interruptor [0007:Luz]\n"
                     "troop\t1\t1\t0\tCondición: Interruptor [0007:Luz]\n");
}

TEST(TfDataUses, FindsVariablesAndSaysNothingForAnUnusedOne)
{
    const fs::path dir = ToolTestDir("tfdata-uses-");
    const fs::path project = makeProject(dir);
    // Variable 3 turns up in the door's condition, in page 2's script where it is read, and in the
    // common event's script where it is changed.
    const TToolRun v = RunTfData(dir, "uses '" + project.string() + "' --variable 3");
    EXPECT_EQ(v.rc, 0) << v.err;
    EXPECT_EQ(v.out, "Pueblo\t2\t1\t0\tCondición: Variable [0003:Pasos] >= 4\n"
                     "Pueblo\t2\t2\t1\t<>Condiciones:Variable[?]V[0003] Igual\n"
                     "common\t1\t0\t1\t<>Variable:[0003:Pasos] Suma->1\n");
    // An ID that nothing uses is not an error: exit 0 and empty output.
    const TToolRun none = RunTfData(dir, "uses '" + project.string() + "' --variable 99");
    EXPECT_EQ(none.rc, 0);
    EXPECT_EQ(none.out, "");
}

TEST(TfDataUses, RefusesBadArgumentsAndDamagedProjects)
{
    const fs::path dir = ToolTestDir("tfdata-uses-");
    const fs::path project = makeProject(dir);
    // Missing project or switch, switch 0, a non-number, both kinds at once, and a folder that
    // does not exist must each exit 1.
    for (const std::string& args :
         std::vector<std::string>{"uses", "uses '" + project.string() + "'",
                                  "uses '" + project.string() + "' --switch 0",
                                  "uses '" + project.string() + "' --switch x",
                                  "uses '" + project.string() + "' --switch 1 --variable 1",
                                  "uses '" + (dir / "nada").string() + "' --switch 1"}) {
        const TToolRun r = RunTfData(dir, args);
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("tfdata: "), std::string::npos) << args;
    }
    // A damaged map is named; the rest of the project is still searched.
    SaveFileAtomic(project / MapFileName(1), std::vector<uint8_t>{1, 2, 3});
    const TToolRun r = RunTfData(dir, "uses '" + project.string() + "' --switch 7");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Map0001.lmu"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("common\t1\t0\t0\t"), std::string::npos) << r.out;
}

} // namespace
