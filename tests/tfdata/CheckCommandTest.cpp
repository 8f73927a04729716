// tfdata uses and check over a project that names something of every kind, once cleanly and
// once with every reference broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AtomicFile.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<TVudEventScriptLine>;

// Builds the database that every check project shares, with each record that map 1's script and
// page condition name. This gives uses something to find and leaves a clean check with nothing to
// report. Switches 1–3 are named S1–S3; those names show in the condition texts, for example
// [0001:S1].
void fillDataBase(TVudDataBase& db)
{
    db.Reset();
    for (int i = 1; i <= 3; ++i)
        db.Switches().Obtain(i)->Name = "S" + std::to_string(i);
    db.Variables().Obtain(2);
    TVudItemItem* sword = db.Items().Obtain(1);
    sword->ItemType = 1; // a weapon: its animation, condition and attribute count
    sword->AnimationID = 1;
    sword->Conditions.SetCount(1);
    sword->Conditions.Set(1, 1);
    sword->Attributes.SetCount(1);
    sword->Attributes.Set(1, 1);
    db.Items().Obtain(2)->ItemType = 10; // turns switch 2 on
    db.Items().ItemByID(2)->SwitchID = 2;
    db.Items().Obtain(3); // a plain item: its stored switch, skill and animation name nothing
    db.Skills().Obtain(1)->AnimationID = 2;
    TVudSkillItem* lever = db.Skills().Obtain(2);
    lever->SkillType = 3;
    lever->SwitchID = 3;
    TVudPlayerItem* hero = db.Players().Obtain(1);
    hero->CharSetName = "Heroe";
    hero->FaceName = "Cara";
    hero->InitialEquipment[0] = 1;
    hero->Learning.Obtain(1)->SkillID = 1;
    TVudMonsterItem* slime = db.Monsters().Obtain(1);
    slime->BattlerName = "Limo";
    slime->DropItemID = 3;
    TVudMonsterActItem* cast = slime->Actions.Obtain(1);
    cast->ActionKind = 1;
    cast->SkillID = 2;
    TVudMonsterActItem* change = slime->Actions.Obtain(2);
    change->ActionKind = 2;
    change->TransformID = 2;
    // Monster 2 exists so that the transform of action 2 resolves; it reuses the Limo battler, so
    // no further file is needed.
    db.Monsters().Obtain(2)->BattlerName = "Limo";
    TVudMonGroupItem* troop = db.MonGroups().Obtain(1);
    troop->Members.Obtain(1)->MonsterID = 1;
    TVudBattleEventPageItem* page = troop->Pages.Obtain(1);
    page->Trigger.Flags = TVudBattleEventTrigger::tfSwitchA;
    page->Trigger.SwitchAID = 1;
    db.Grounds().Obtain(1)->BattleBackName = "Pradera";
    TVudChipSetItem* chips = db.ChipSets().Obtain(1);
    chips->ChipSetName = "Mundo";
    // Every terrain entry is 1, so terrain 1 must exist for a clean check; writeProject may then
    // overwrite only the first entry.
    std::fill(std::begin(chips->TerrainIDs), std::end(chips->TerrainIDs), uint16_t(1));
    db.Statuses().Obtain(1);
    db.Attribs().Obtain(1);
    // Both animations name Golpe, so the single Battle/Golpe.png file covers both.
    db.Animations().Obtain(1)->AnimationName = "Golpe";
    db.Animations().Obtain(2)->AnimationName = "Golpe";
    TVudCommonEventItem* greet = db.CommonEvents().Obtain(1);
    greet->Trigger = TVudCommonEventItem::ctCall;
    // Scripts end with a {0, 0} line. everyKindScript keeps the same shape, and writeProject
    // inserts its extra lines just before that end line.
    greet->Script.Lines = {{10110, 0, "Hola"}, {0, 0}};
    TVudSystem& s = db.System();
    // These names match files that writeProject creates, so the clean check finds every system
    // material.
    s.TitleName = "Titulo";
    s.GameOverName = "Fin";
    s.SystemName = "Sistema";
    s.TitleMusic.Name = "Tema";
}

// Map 1's event 1: one line for every kind a script names, and lines that name nothing.
TLines everyKindScript()
{
    return {
        {10320, 0, "", {0, 0, 3, 0, 1}},              // item 3
        {10330, 0, "", {0, 0, 1}},                    // hero 1
        {10440, 0, "", {1, 1, 0, 0, 1}},              // hero 1 learns skill 1
        {10480, 0, "", {1, 1, 0, 1}},                 // condition 1
        {11210, 0, "", {2, 10005, 0, 0}},             // animation 2 on this event
        {12330, 0, "", {0, 1, 0}},                    // common event 1
        {12330, 0, "", {1, 2, 1}},                    // map event 2
        {10710, 0, "", {0, 1, 0, 0, 0, 0}},           // troop 1
        {11710, 0, "", {1}},                          // chipset 1
        {10810, 0, "", {2, 5, 5}},                    // map 2
        {10210, 0, "", {0, 3, 3, 0}},                 // switch 3 on
        {12010, 0, "", {0, 3, 0, 0, 0, 0}},           // switch 3 asked
        {10220, 0, "", {0, 1, 1, 0, 1, 2}},           // variable 1 = variable 2
        {10220, 0, "", {0, 2, 2, 0, 0, 1}},           // variable 2 = 1: the constant names nothing
        {11110, 0, "Foto", {1, 0, 160, 120, 0, 100}}, // picture Foto
        {11410, 0, "", {1}},                          // a wait of 1 names nothing
        {11330, 0, "", {10005, 3, 0, 0, 32, 1}},      // a route that turns switch 1 on
        {0, 0},
    };
}

struct TProjectSpec {
    TLines extraLines;      // added to map 1's event
    int chipsetTerrain = 1; // the terrain of the tile set's first tile
    int troopEnemy = 1;
};

// Writes a Proyecto folder under dir and returns its path. The folder holds the database, a map
// tree with root 0 and maps 1 (Pueblo) and 2 (Cueva), both map files, and a one-byte file for
// every material named. An empty RTP folder is made beside it.
fs::path writeProject(const fs::path& dir, const TProjectSpec& spec)
{
    const fs::path project = dir / "Proyecto";
    fs::create_directories(project);
    TVudDataBase db;
    fillDataBase(db);
    // Only the first tile's terrain is changed. The broken-reference test sets it to 99 and
    // expects it reported as TerrainIDs[1], so the reported index counts from 1.
    db.ChipSets().ItemByID(1)->TerrainIDs[0] = uint16_t(spec.chipsetTerrain);
    // Replaces the monster of troop 1's first member; 99 makes the MonGroups error line.
    db.MonGroups().ItemByID(1)->Members.ItemByID(1)->MonsterID = spec.troopEnemy;
    TWriter w;
    db.SaveImage(w);
    SaveFileAtomic(project / TVudDataBase::FileName, w.Buf);

    TVudMapTree tree;
    tree.ClearTree();
    tree.AddMap(0, 0)->Name = "Juego";
    for (int id : {1, 2}) {
        TVudMapTreeItem* node = tree.AddMap(0, id);
        node->Name = id == 1 ? "Pueblo" : "Cueva";
        node->NodeType = ntMap;
    }
    tree.StartPosition.PartyMapID = 1;
    TWriter t;
    tree.SaveTreeToStream(t);
    SaveFileAtomic(project / kMapTreeFileName, t.Buf);

    TVudMap town;
    town.Clear();
    TVudEventPageItem* page = town.Events.Obtain(1)->Pages.ItemByID(1);
    page->CharSetName = "Gente";
    page->Condition.Flags = TVudEventCondition::cfSwitchA | TVudEventCondition::cfVariable |
                            TVudEventCondition::cfItem | TVudEventCondition::cfHero;
    page->Condition.SwitchAID = 2;
    page->Condition.VariableID = 1;
    page->Condition.ItemID = 1;
    page->Condition.HeroID = 1;
    page->Script.Lines = everyKindScript();
    page->Script.Lines.insert(page->Script.Lines.end() - 1, spec.extraLines.begin(),
                              spec.extraLines.end());
    town.Events.Obtain(2);
    SaveFileAtomic(project / MapFileName(1), town.SaveToFileBytes());
    TVudMap cave;
    cave.Clear();
    // The cave's only script teleports to map 1 at (3, 3). This gives --map 1 its Cueva line and
    // leaves map 1 reached.
    cave.Events.Obtain(1)->Pages.ItemByID(1)->Script.Lines = {{10810, 0, "", {1, 3, 3}}, {0, 0}};
    SaveFileAtomic(project / MapFileName(2), cave.SaveToFileBytes());

    for (const char* file :
         {"CharSet/Heroe.png", "CharSet/Gente.png", "FaceSet/Cara.png", "Monster/Limo.png",
          "Backdrop/Pradera.png", "ChipSet/Mundo.png", "Battle/Golpe.png", "Title/Titulo.png",
          "GameOver/Fin.png", "System/Sistema.png", "Music/Tema.mid", "Picture/Foto.png"}) {
        fs::create_directories((project / file).parent_path());
        // One byte each: the checks here need only the files to exist.
        std::ofstream(project / file).put('x');
    }
    // --rtp gets this empty folder, so every material must be found inside the project itself.
    fs::create_directories(dir / "RTP");
    return project;
}

std::string quoted(const fs::path& p)
{
    return "'" + p.string() + "'";
}

TEST(TfDataUsesEveryKind, FindsEachUseAndNoConstantThatEqualsAnID)
{
    const fs::path dir = ToolTestDir("tfdata-check-");
    const fs::path project = writeProject(dir, {});
    const struct {
        std::string Query;
        std::string Expected;
    } cases[] = {
        {"--item 1", "Pueblo\t1\t1\t0\tCondition.ItemID\nPlayers\t1\t0\t0\tInitialEquipment[1]\n"},
        {"--item 3",
         "Pueblo\t1\t1\t1\t<>Cambiar Objetos:  1 Aumenta\nMonsters\t1\t0\t0\tDropItemID\n"},
        {"--skill 1", "Pueblo\t1\t1\t3\t<>Cambiar Habilidad:     "
                      "Aprende\nPlayers\t1\t0\t0\tLearning[1].SkillID\n"},
        {"--skill 2", "Monsters\t1\t0\t0\tActions[1].SkillID\n"},
        {"--hero 1",
         "Pueblo\t1\t1\t0\tCondition.HeroID\nPueblo\t1\t1\t2\t<>Cambiar Grupo:   Añadir\n"
         "Pueblo\t1\t1\t3\t<>Cambiar Habilidad:     Aprende\nPueblo\t1\t1\t4\t<>Cambia Estado:   "
         "Causar\n"
         "System\t0\t0\t0\tPartyMembers[1]\n"},
        {"--enemy 1", "MonGroups\t1\t0\t0\tMembers[1].MonsterID\n"},
        {"--enemy 2", "Monsters\t1\t0\t0\tActions[2].TransformID\n"},
        {"--troop 1", "Pueblo\t1\t1\t8\t<>Combatir:\n"},
        {"--condition 1",
         "Pueblo\t1\t1\t4\t<>Cambia Estado:   Causar\nItems\t1\t0\t0\tConditions[1]\n"},
        {"--attribute 1", "Items\t1\t0\t0\tAttributes[1]\n"},
        {"--animation 1", "Players\t1\t0\t0\tUnarmedAnimation\nItems\t1\t0\t0\tAnimationID\n"},
        {"--animation 2",
         "Pueblo\t1\t1\t5\t<>Animación de Batalla: ->Este Evento\nSkills\t1\t0\t0\tAnimationID\n"},
        {"--common-event 1", "Pueblo\t1\t1\t6\t<>Llamar Evento:\n"},
        {"--chipset 1", "Pueblo\t0\t0\t0\tChipSetID\nPueblo\t1\t1\t9\t<>Cambiar "
                        "ChipSet:\nCueva\t0\t0\t0\tChipSetID\n"},
        {"--terrain 1", "ChipSets\t1\t0\t0\tTerrainIDs[1]\n"},
        {"--map 1", "Cueva\t1\t1\t1\t<>Teletransporte 0001:Pueblo "
                    "(003,003)\ntree\t0\t0\t0\tStartPosition.PartyMapID\n"},
        {"--map 2", "Pueblo\t1\t1\t10\t<>Teletransporte 0002:Cueva (005,005)\n"},
        {"--event 1 2", "Pueblo\t1\t1\t7\t<>Llamar Evento:[1]\n"},
        {"--switch 1", "Pueblo\t1\t1\t17\t<>Movimiento del Personaje:Este "
                       "Evento->Interrupt.0N\ntroop\t1\t1\t0\tCondición: Interruptor [0001:S1]\n"},
        {"--switch 2",
         "Pueblo\t1\t1\t0\tCondición: Interruptor [0002:S2]\nItems\t2\t0\t0\tSwitchID\n"},
        {"--variable 2", "Pueblo\t1\t1\t13\t<>Variable:[0001] Pone-> Valor Var[0002]\n"
                         "Pueblo\t1\t1\t14\t<>Variable:[0002] Pone->1\n"},
        {"--material CharSet gente", "Pueblo\t1\t1\t0\tCharSetName\n"},
        {"--material Music Tema", "System\t0\t0\t0\tTitleMusic.Name\n"},
        {"--material Picture Foto", "Pueblo\t1\t1\t15\t<>Mostrar Imágen:1->Foto->(160,120)\n"},
    };
    for (const auto& c : cases) {
        const TToolRun r = RunTfData(dir, "uses " + quoted(project) + " " + c.Query);
        EXPECT_EQ(r.rc, 0) << c.Query << r.err;
        EXPECT_EQ(r.out, c.Expected) << c.Query;
    }
}

TEST(TfDataCheck, ACleanProjectHasNoProblem)
{
    const fs::path dir = ToolTestDir("tfdata-check-");
    const fs::path project = writeProject(dir, {});
    // A clean project must exit 0 and print nothing on either stream.
    const TToolRun r = RunTfData(dir, "check " + quoted(project) + " --rtp " + quoted(dir / "RTP"));
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(TfDataCheck, EveryBrokenReferenceIsOneLine)
{
    const fs::path dir = ToolTestDir("tfdata-check-");
    TProjectSpec spec;
    spec.chipsetTerrain = 99;
    spec.troopEnemy = 99;
    spec.extraLines = {
        {10320, 0, "", {0, 0, 99, 0, 1}},
        {10440, 0, "", {1, 99, 0, 0, 99}},
        {10480, 0, "", {0, 0, 0, 99}},
        {11210, 0, "", {99, 10005, 0, 0}},
        {12330, 0, "", {0, 99, 0}},
        {12330, 0, "", {1, 99, 1}},
        {10710, 0, "", {0, 99, 0, 0, 0, 0}},
        {11710, 0, "", {99}},
        {10810, 0, "", {99, 0, 0}},
        {12010, 0, "", {0, 99, 0, 0, 0, 0}},
        {10220, 0, "", {0, 99, 99, 0, 0, 1}},
        {11110, 0, "Nada", {1, 0, 160, 120, 0, 100}},
        {11330, 0, "", {10005, 3, 0, 0, 0x81}},
    };
    const fs::path project = writeProject(dir, spec);
    const TToolRun r = RunTfData(dir, "check " + quoted(project) + " --rtp " + quoted(dir / "RTP"));
    // Any error makes the exit code 1.
    EXPECT_EQ(r.rc, 1);
    // Each expected error line is tab-separated: the level, then where, then what.
    const std::string line = "error\tMAP0001 Pueblo, evento 1, página 1, línea ";
    EXPECT_EQ(r.out, line + "18\tel objeto 99 no existe\n" + line + "19\tel héroe 99 no existe\n" +
                         line + "19\tla habilidad 99 no existe\n" + line +
                         "20\tel estado 99 no existe\n" + line + "21\tla animación 99 no existe\n" +
                         line + "22\tel evento común 99 no existe\n" + line +
                         "23\tel evento 99 no existe en ese mapa\n" + line +
                         "24\tel grupo de enemigos 99 no existe\n" + line +
                         "25\tel conjunto de patrones 99 no existe\n" + line +
                         "26\tel mapa 99 no existe\n" + line + "27\tel interruptor 99 no existe\n" +
                         line + "28\tla variable 99 no existe\n" + line +
                         "29\tfalta el material Picture/Nada\n"
                         "error\tMonGroups 1, Members[1].MonsterID\tel enemigo 99 no existe\n"
                         "error\tChipSets 1, TerrainIDs[1]\tel terreno 99 no existe\n" +
                         line + "30\tla línea no se puede leer (<>Los datos se han roto)\n");
}

TEST(TfDataCheck, WarnsOfWhatNothingUses)
{
    const fs::path dir = ToolTestDir("tfdata-check-");
    TProjectSpec spec;
    spec.extraLines = {
        {12010,
         0,
         "",
         {0, 2, 0, 0, 0, 0}},         // switch 2 asked, and only changed by an item: no warning
        {10210, 0, "", {0, 1, 1, 1}}, // switch 1 off: also changed by the route, asked by the troop
        {12010, 0, "", {1, 3, 0, 5, 0, 0}}, // variable 3: asked, never changed
        {10220, 0, "", {0, 4, 4, 0, 0, 7}}, // variable 4: changed, never asked
    };
    const fs::path project = writeProject(dir, spec);
    {
        // The saved database is read back and extended. Variables 3 and 4 get slots so that they
        // exist. Common event 2 waits for a call that nothing makes, and common event 3 stays
        // empty.
        TVudDataBase db;
        const auto bytes = ReadWholeFile(project / TVudDataBase::FileName, 1 << 24);
        TReader r(bytes);
        db.LoadFromStream(r);
        db.Variables().Obtain(3);
        db.Variables().Obtain(4);
        TVudCommonEventItem* lost = db.CommonEvents().Obtain(2);
        lost->Trigger = TVudCommonEventItem::ctCall;
        lost->Script.Lines = {{10110, 0, "Nadie me llama"}, {0, 0}};
        db.CommonEvents().Obtain(3); // an empty slot is no warning
        TWriter w;
        db.SaveImage(w);
        SaveFileAtomic(project / TVudDataBase::FileName, w.Buf);
    }
    TVudMapTree tree;
    {
        const auto bytes = ReadWholeFile(project / kMapTreeFileName, 1 << 24);
        TReader r(bytes);
        tree.LoadTreeFromStream(r);
    }
    // Map 3 is added to the tree and given an empty map file, but no teleport leads there, so it
    // draws the last warning.
    tree.AddMap(0, 3)->NodeType = ntMap; // nothing leads there
    TWriter t;
    tree.SaveTreeToStream(t);
    SaveFileAtomic(project / kMapTreeFileName, t.Buf);
    TVudMap empty;
    empty.Clear();
    SaveFileAtomic(project / MapFileName(3), empty.SaveToFileBytes());

    const TToolRun r = RunTfData(dir, "check " + quoted(project) + " --rtp " + quoted(dir / "RTP"));
    // Warnings alone still give exit code 0.
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "warning\tMAP0001 Pueblo, evento 1, página 1, línea 20\tla variable 3 se "
                     "consulta pero nada lo cambia\n"
                     "warning\tMAP0001 Pueblo, evento 1, página 1, línea 21\tla variable 4 se "
                     "cambia pero nada lo consulta\n"
                     "warning\tCommonEvents 2\tel evento común no se llama ni se inicia nunca\n"
                     "warning\tMAP0003\tnada lleva a este mapa\n");
}

TEST(TfDataCheck, RefusesBadArguments)
{
    const fs::path dir = ToolTestDir("tfdata-check-");
    const fs::path project = writeProject(dir, {});
    // Five argument sets: no project; a missing project; --rtp without a folder; an unknown
    // option; a missing RTP folder. Each must exit 1 with a message that contains "tfdata: ".
    for (const std::string& args :
         {std::string("check"), "check " + quoted(dir / "nada"),
          "check " + quoted(project) + " --rtp", "check " + quoted(project) + " --x",
          "check " + quoted(project) + " --rtp " + quoted(dir / "nada")}) {
        const TToolRun r = RunTfData(dir, args);
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_NE(r.err.find("tfdata: "), std::string::npos) << args;
    }
}

} // namespace
