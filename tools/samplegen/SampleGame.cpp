/*
 * Builds the sample game in memory and writes it to a project folder. The database gets the
 * default contents plus the save-point and herb common events, the herb item, switch and variable
 * names, a two-hero starting party and the golem boss with its troop. The village and pass maps
 * are built here; forest() and cave() come from the sample namespace. Each event builder adds an
 * event and pages that take over once switches from SampleKit are on, so turning a switch on moves
 * the story forward. WriteSampleGame is the only exported function and saves the database, the
 * maps, the map tree and an ini file.
 */
#include "SampleGame.h"
#include "SampleKit.h"

#include <algorithm>

#include "AtomicFile.h"
#include "CommandCodes.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "DefaultDataBase.h"
#include "LD_CmnEvent.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_MoveRoute.h"
#include "LD_Switch.h"
#include "LD_System.h"
#include "LD_Variable.h"

#include <string>
#include <vector>

using namespace sample;

namespace {
// Lower-layer tile ids for water, grass and road, and upper-layer ids for an empty cell and rock.
// SampleWild defines its own ids for the forest and cave tile sets.
constexpr uint16_t kWater = 0, kGrass = 4000, kRoad = 4050, kNothing = 10000, kRock = 10007;

// A grass field fenced all round but for a road from north to south.
void paintField(TVudMap& map, int width, int height)
{
    map.SetWidth(width);
    map.SetHeight(height);
    map.ChipSetID = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // The road runs down column width / 2. For the 20-wide maps that is x = 10, the column
            // used by the village exit at (10, 0) and by the pass doorways.
            map.SetCell(0, x, y, x == width / 2 ? kRoad : kGrass);
            // Rock fills the border of the upper layer except on the road column, leaving gaps at
            // (10, 0) and (10, height - 1) for the exits.
            map.SetCell(1, x, y, edge && x != width / 2 ? kRock : kNothing);
        }
}

// The opening: the elder wakes Darío, who walks to him; the screen brightens; it runs once.
void prologue(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 1, "Prólogo", 1, 1);
    p.Trigger = 3;
    TLines s;
    s.push_back(L(ccTone, 0, {60, 60, 90, 100, 0, 0}));
    face(s, 0, "CarasAldeanos", kElderLook);
    say(s, 0,
        {"¡Darío, despierta! Algo ronda el paso", "del norte y los caminos ya no son", "seguros."});
    face(s, 0, "CarasHeroes", 0);
    say(s, 0, {"Voy, abuelo. Ya amanece."});
    TVudMoveRoute route;
    route.Repeat = 0;
    for (int code : {0, 0, 12}) // up, up, face up
        route.AddCommand().Code = code;
    TVudEventScriptLine move = L(ccMoveRoute);
    // kEventHero makes the hero, not this event, walk the two steps up.
    PutMoveRouteInLine(move, kEventHero, 8, route);
    s.push_back(move);
    s.push_back(L(ccRunRoutes));
    s.push_back(L(ccTone, 0, {100, 100, 100, 100, 15, 1}));
    // An empty face name clears the face, so the narrator's message below shows none.
    face(s, 0, "", 0);
    say(s, 0, {"Habla con la gente de la aldea antes", "de salir hacia el norte."});
    s.push_back(switchOn(swPrologue));
    // quest() sets the counter to its value rather than adding to it, so the counter holds the
    // number of the step last set: 1 here, 9 at the ending.
    s.push_back(quest(1));
    setScript(p, std::move(s));
    // Page 2 gets no script or look of its own. It takes over once swPrologue is on, which keeps
    // the prologue from running again.
    addPage(map, 1, 2, swPrologue);
}

// The elder asks whether Darío is ready; once he has answered yes he only wishes him luck.
void elder(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 2, "Abuelo", 10, 4);
    look(p, "Aldeanos", kElderLook, 2);
    TLines s;
    face(s, 0, "CarasAldeanos", kElderLook);
    say(s, 0, {"¿Estás listo para el viaje?"});
    // Each answer is a ccChoiceBranch at indent 0 whose lines sit at indent 1 and close with
    // ccBlockEnd, the same nesting that branch() in SampleKit builds for conditions.
    s.push_back(L(ccChoices, 0, {2}, "Sí/Todavía no"));
    s.push_back(L(ccChoiceBranch, 0, {0}, "Sí"));
    say(s, 1, {"Entonces toma esto. Y compra", "pociones en la tienda."});
    s.push_back(L(ccMoney, 1, {0, 0, 100}));
    // The switch is set only in the "Sí" branch, so answering "Todavía no" leaves page 1 active
    // and the question is asked again next time.
    s.push_back(switchOn(swAdvice, 1));
    s.push_back(quest(2, 1));
    s.push_back(L(ccBlockEnd, 1));
    s.push_back(L(ccChoiceBranch, 0, {1}, "Todavía no"));
    say(s, 1, {"Vuelve cuando lo estés."});
    s.push_back(L(ccBlockEnd, 1));
    s.push_back(L(ccChoicesEnd, 0));
    face(s, 0, "", 0);
    setScript(p, std::move(s));

    TVudEventPageItem& after = addPage(map, 2, 2, swAdvice);
    look(after, "Aldeanos", kElderLook, 2);
    TLines a;
    face(a, 0, "CarasAldeanos", kElderLook);
    say(a, 0, {"Que el viento te acompañe, Darío."});
    face(a, 0, "", 0);
    setScript(after, std::move(a));
}

// A chest with a potion and some coins, empty once opened.
void chest(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 3, "Cofre", 13, 6);
    look(p, "Objetos", kChestLook, kClosed);
    TLines s;
    say(s, 0, {"Dentro hay una Poción y 50 monedas."});
    // Written out by hand, this is the same line items(itPotion, 1) would build.
    s.push_back(L(ccItems, 0, {0, 0, itPotion, 0, 1}));
    s.push_back(L(ccMoney, 0, {0, 0, 50}));
    s.push_back(switchOn(swChest));
    s.push_back(quest(3));
    setScript(p, std::move(s));

    TVudEventPageItem& open = addPage(map, 3, 2, swChest);
    look(open, "Objetos", kChestLook, kOpened);
    TLines o;
    say(o, 0, {"El cofre está vacío."});
    setScript(open, std::move(o));
}

// The shop sells the potion, the ether and the antidote; the innkeeper's line is the whole of his
// script.
void shopAndInn(TVudMap& map)
{
    TVudEventPageItem& shop = addEvent(map, 4, "Tendera", 6, 7);
    look(shop, "Aldeanos", kShopLook, 1);
    TLines s;
    face(s, 0, "CarasAldeanos", kShopLook);
    say(s, 0, {"¡Bienvenido a la tienda de Brisa!"});
    face(s, 0, "", 0);
    s.push_back(L(ccShop, 0, {0, 0, 0, 0, itPotion, itEther, itAntidote}));
    setScript(shop, std::move(s));

    TVudEventPageItem& inn = addEvent(map, 5, "Posadero", 6, 9);
    look(inn, "Aldeanos", kInnLook, 1);
    TLines i;
    i.push_back(L(ccInn, 0, {0, 10, 0}));
    setScript(inn, std::move(i));
}

void villageExit(TVudMap& map)
{
    // The same event that doorway() would build: a touch event in the rock gap at the road's north
    // end. It leads to (10, 13) on the pass, one cell inside that map's south doorway.
    TVudEventPageItem& p = addEvent(map, 6, "Salida norte", 10, 0);
    p.Trigger = 1;
    setScript(p, {L(ccTeleport, 0, {mapPass, 10, 13})});
}

// Nuria waits by the northern exit and joins the party under the name the player gives her.
void nuria(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 7, "Nuria", 9, 1);
    look(p, "Heroes", 2, 2);
    TLines s;
    face(s, 0, "CarasHeroes", 2);
    say(s, 0, {"¿Vais al paso del norte? Mi arco os", "vendrá bien. ¿Cómo me llamaréis?"});
    face(s, 0, "", 0);
    // Nuria joins before the name entry, and the naming uses her hero id.
    s.push_back(L(ccParty, 0, {0, 0, kHeroNuria}));
    s.push_back(L(ccEnterName, 0, {kHeroNuria, 0, 0}));
    say(s, 0, {"¡Ahora sois tres!"});
    s.push_back(switchOn(swNuria));
    setScript(p, std::move(s));
    addPage(map, 7, 2, swNuria);
}

// A crystal in the square that calls the common save point.
void savePoint(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 8, "Cristal", 8, 3);
    look(p, "Objetos", kCrystalLook, 2);
    p.AnimationType = 1;
    // Calls common event kSavePointCommon, which savePointCommon() fills in below.
    setScript(p, {L(ccCallEvent, 0, {0, kSavePointCommon, 0})});
}

// Marta the healer asks for three moon herbs from the forest; the herbs are counted by the
// common event they call, and three of them bring her reward.
void healer(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 9, "Marta", 16, 4);
    look(p, "Aldeanos", kHealerLook, 2);
    TLines s;
    face(s, 0, "CarasAldeanos", kHealerLook);
    say(s, 0, {"Soy Marta, la curandera. Me faltan", "hierbas lunares para mis remedios."});
    say(s, 0, {"Crecen entre las flores del Bosque", "de Niebla. ¿Me traerás tres?"});
    s.push_back(L(ccChoices, 0, {2}, "Sí/No"));
    s.push_back(L(ccChoiceBranch, 0, {0}, "Sí"));
    say(s, 1, {"¡Gracias! Te esperaré aquí con", "una buena recompensa."});
    s.push_back(switchOn(swHerbQuest, 1));
    s.push_back(L(ccBlockEnd, 1));
    s.push_back(L(ccChoiceBranch, 0, {1}, "No"));
    say(s, 1, {"Si cambias de idea, aquí estaré."});
    s.push_back(L(ccBlockEnd, 1));
    s.push_back(L(ccChoicesEnd, 0));
    face(s, 0, "", 0);
    setScript(p, std::move(s));

    // Page 2 becomes active once she has been told yes.
    TVudEventPageItem& waiting = addPage(map, 9, 2, swHerbQuest);
    look(waiting, "Aldeanos", kHealerLook, 2);
    TLines w;
    speak(w, 0, "CarasAldeanos", kHealerLook,
          {"Tres hierbas lunares, Darío. Crecen", "entre las flores del bosque."});
    setScript(waiting, std::move(w));

    TVudEventPageItem& ready = addPage(map, 9, 3, swHerbQuest);
    // Flags are or-ed in, so the switch A condition set by addPage stays. Page 3 needs both the
    // accepted request and varHerbs reaching 3.
    ready.Condition.Flags |= TVudEventCondition::cfVariable;
    ready.Condition.VariableID = varHerbs;
    ready.Condition.VariableValue = 3;
    look(ready, "Aldeanos", kHealerLook, 2);
    TLines r;
    speak(r, 0, "CarasAldeanos", kHealerLook,
          {"¡Las tres hierbas lunares! Con ellas", "haré remedios para toda la aldea."});
    // A negative count makes items() emit a removal of 3 herbs.
    r.push_back(items(itHerb, -3));
    r.push_back(items(itBigPotion, 2));
    r.push_back(items(itAmulet, 1));
    r.push_back(money(100));
    say(r, 0, {"Recibes dos Pociones mayores, un", "Amuleto y 100 monedas."});
    // Page 4 depends only on swHerbsGiven, so the reward is given once.
    r.push_back(switchOn(swHerbsGiven));
    setScript(ready, std::move(r));

    TVudEventPageItem& done = addPage(map, 9, 4, swHerbsGiven);
    look(done, "Aldeanos", kHealerLook, 2);
    TLines d;
    speak(d, 0, "CarasAldeanos", kHealerLook, {"Que mis remedios os protejan en la", "cueva."});
    setScript(done, std::move(d));
}

// Villagers who talk about how far the party has come (the quest counter).
void villagers(TVudMap& map)
{
    TVudEventPageItem& girl = addEvent(map, 10, "Lucía", 3, 12);
    look(girl, "Aldeanos", kGirlLook, 2);
    TLines g;
    speak(g, 0, "CarasAldeanos", kGirlLook,
          {"Dicen que algo enorme ronda el paso", "del norte. ¡Yo no salgo de casa!"});
    setScript(girl, std::move(g));
    // addQuestPage replaces the flags with the variable condition alone. This page needs the quest
    // counter at 5 or more, set on reaching the forest; the guard's later page needs 4, set on
    // reaching the pass.
    TVudEventPageItem& girlLater = addQuestPage(map, 10, 2, 5);
    look(girlLater, "Aldeanos", kGirlLook, 2);
    TLines gl;
    speak(gl, 0, "CarasAldeanos", kGirlLook,
          {"¿Venís del Bosque de Niebla? Mi abuela", "decía que en su cueva duerme un gólem",
           "y que dos palancas abren su reja."});
    setScript(girlLater, std::move(gl));

    TVudEventPageItem& guard = addEvent(map, 11, "Tomás", 12, 2);
    look(guard, "Aldeanos", kGuardLook, 2);
    TLines t;
    speak(t, 0, "CarasAldeanos", kGuardLook,
          {"El camino del norte lleva al río.", "Allí os espera el barco."});
    setScript(guard, std::move(t));
    TVudEventPageItem& guardLater = addQuestPage(map, 11, 2, 4);
    look(guardLater, "Aldeanos", kGuardLook, 2);
    TLines tl;
    speak(tl, 0, "CarasAldeanos", kGuardLook,
          {"¿Ya habéis cruzado el río? Si volvéis", "heridos, el cristal de la plaza os",
           "curará."});
    setScript(guardLater, std::move(tl));
}

// Back from the cave: the village celebrates, and the game returns to the title.
void ending(TVudMap& map)
{
    // The ending is page 3 of event 1, the prologue event, and starts by itself once the golem's
    // script sets swEnding and teleports the party back to the village.
    TVudEventPageItem& p = addPage(map, 1, 3, swEnding);
    p.Trigger = 3;
    TLines s;
    s.push_back(L(ccTone, 0, {100, 90, 70, 100, 30, 1}));
    speak(s, 0, "CarasAldeanos", kElderLook,
          {"¡Darío, habéis vuelto! Y el paso del", "norte vuelve a estar libre."});
    speak(s, 0, "CarasAldeanos", kHealerLook,
          {"Nadie volverá a tener miedo de", "cruzar el río. ¡Gracias!"});
    speak(s, 0, "CarasHeroes", 0, {"No lo hice solo. Sin mis amigas", "no habría llegado tan lejos."});
    s.push_back(L(ccTone, 0, {100, 100, 100, 100, 30, 1}));
    say(s, 0, {"Y así, Brisa volvió a vivir en paz.", "", "FIN"});
    s.push_back(quest(9));
    s.push_back(L(ccToTitle));
    setScript(p, std::move(s));
}

TVudMap village()
{
    TVudMap map;
    map.Clear();
    // The order below matters: ending() adds a page to event 1 through Events.Find, so prologue()
    // must have created that event first.
    paintField(map, 20, 15);
    prologue(map);
    elder(map);
    chest(map);
    shopAndInn(map);
    villageExit(map);
    nuria(map);
    savePoint(map);
    healer(map);
    villagers(map);
    ending(map);
    return map;
}

// The pass: random encounters on the grass, a river to cross by ship, the way home behind and
// the forest ahead.
TVudMap pass()
{
    TVudMap map;
    map.Clear();
    paintField(map, 20, 15);
    // Two rows of water span x 1..18, crossing the road. The border rock at x 0 and 19 stays, so
    // the river can only be crossed by ship, which starts at (10, 9).
    for (int y : {8, 9})
        for (int x = 1; x < 19; ++x)
            map.SetCell(0, x, y, kWater);
    // The doorways sit in the border gaps at (10, 14) and (10, 0). Each lands one cell inside the
    // linked map's own exit.
    doorway(map, 1, "A la aldea", 10, 14, mapVillage, 10, 1);
    doorway(map, 2, "Al bosque", 10, 0, mapForest, 13, 13);

    TVudEventPageItem& arrival = addEvent(map, 3, "Llegada", 1, 1);
    arrival.Trigger = 3;
    TLines a;
    say(a, 0,
        {"El viento silba en el paso del norte.", "Más allá del río se alza el Bosque",
         "de Niebla. El barco os llevará al", "otro lado."});
    a.push_back(switchOn(swPass));
    a.push_back(quest(4));
    setScript(arrival, std::move(a));
    // An empty page 2 stops the arrival scene from repeating once swPass is on.
    addPage(map, 3, 2, swPass);
    return map;
}

// A golem for a party that has fought its way through the forest and the cave.
void bossMonster(TVudDataBase& db)
{
    TVudMonsterItem* m = db.Monsters().Obtain(kMossGolem);
    m->Name = T("Gólem de musgo");
    m->BattlerName = "Golem";
    m->Hue = 90;
    m->MaxHp = 200, m->MaxMp = 0, m->Attack = 34, m->Defense = 12, m->Spirit = 10, m->Agility = 7;
    m->Exp = 80, m->Gold = 120;
    // Clearing first leaves exactly the two actions appended below, whatever the entry held
    // before.
    m->Actions.Clear();
    TVudMonsterActItem* attack = m->Actions.Append();
    attack->ActionKind = 0, attack->BasicAction = 0, attack->Rating = 50;
    TVudMonsterActItem* defend = m->Actions.Append();
    defend->ActionKind = 0, defend->BasicAction = 2, defend->Rating = 20;
}

// The golem of the cave; at turn 3 it calls a slime to its side.
void bossTroop(TVudDataBase& db)
{
    TVudMonGroupItem* g = db.MonGroups().Obtain(trBoss);
    g->Name = T("Gólem del paso");
    g->Members.Clear();
    // Each row holds a monster id, x, y and an invisible flag. The golem is shown. The second
    // entry, monster 1, starts hidden and is the one the turn-3 page brings in with ccEnemyAppears
    // {1}.
    const int members[][4] = {{kMossGolem, 160, 100, 0}, {1, 240, 120, 1}};
    for (const auto& m : members) {
        TVudMonGroupMonsterItem* e = g->Members.Append();
        e->MonsterID = m[0], e->X = m[1], e->Y = m[2], e->Invisible = uint8_t(m[3]);
    }
    TVudBattleEventPageItem* page = g->Pages.Obtain(1);
    page->Trigger.Flags = TVudBattleEventTrigger::tfTurn;
    page->Trigger.TurnA = 0;
    page->Trigger.TurnB = 3;
    page->Script.Lines = {L(ccMessage, 0, {}, "¡El gólem llama a un limo!"),
                          L(ccEnemyAppears, 0, {1}), L(ccEnd)};
}

void savePointCommon(TVudDataBase& db)
{
    TVudCommonEventItem* c = db.CommonEvents().Obtain(kSavePointCommon);
    c->Name = T("Punto de guardado");
    // Common events are not built with setScript, so the closing ccEnd is written explicitly.
    c->Script.Lines = {L(ccMessage, 0, {}, "Un cristal cálido brilla en la plaza."),
                       L(ccFullHeal, 0, {0, 0}), L(ccCallSave), L(ccEnd)};
}

// Each moon herb picked in the forest: one more for Marta, counted in variable 2.
void herbCommon(TVudDataBase& db)
{
    TVudCommonEventItem* c = db.CommonEvents().Obtain(kHerbCommon);
    c->Name = T("Hierba lunar");
    TLines s;
    // Raises varHerbs before the branch, so the branch sees the new count. For the second herb,
    // the counter becomes 2, the first test against 3 fails and the inner test against 2 picks "Ya
    // llevas dos".
    s.push_back(L(ccVariable, 0, {0, varHerbs, varHerbs, 1, 0, 1}));
    // The herb is also added as an item, which the healer's reward page later removes three at a
    // time.
    s.push_back(items(itHerb, 1));
    branch(
        s, 0, {1, varHerbs, 0, 3, 1},
        [](TLines& t, int i) {
            say(t, i, {"¡La tercera hierba lunar! Marta", "estará contenta."});
        },
        [](TLines& t, int i) {
            branch(
                t, i, {1, varHerbs, 0, 2, 0},
                [](TLines& u, int j) { say(u, j, {"Otra hierba lunar. Ya llevas dos."}); },
                [](TLines& u, int j) {
                    say(u, j, {"Entre las flores encuentras una", "hierba lunar."});
                });
        });
    s.push_back(L(ccEnd));
    c->Script.Lines = std::move(s);
}

// The moon herb, which the default database has not.
void herbItem(TVudDataBase& db)
{
    TVudItemItem* herb = db.Items().Obtain(itHerb);
    herb->Name = T("Hierba lunar");
    herb->Description = T("Una hierba que brilla de noche.");
}

void dataBase(TVudDataBase& db)
{
    BuildDefaultDataBase(db);
    savePointCommon(db);
    herbCommon(db);
    herbItem(db);
    // Names are listed in switch-id order and there must be exactly swCount of them. Index i names
    // switch i + 1; for example "Hierba 1" at index 15 is swHerb1 = 16.
    const char* switches[swCount] = {
        "Prólogo visto",     "Consejo del abuelo", "Cofre abierto",   "Gólem vencido",
        "Final",             "Paso alcanzado",     "Nuria en el grupo", "Encargo de Marta",
        "Hierbas entregadas", "Palanca oeste",     "Palanca este",    "Puerta abierta",
        "Cofre del bosque",  "Cofre de la cueva",  "Bosque alcanzado", "Hierba 1",
        "Hierba 2",          "Hierba 3",           "Cueva alcanzada"};
    for (int i = 0; i < swCount; ++i)
        db.Switches().Obtain(i + 1)->Name = T(switches[i]);
    db.Variables().Obtain(varQuest)->Name = T("Progreso");
    db.Variables().Obtain(varHerbs)->Name = T("Hierbas");
    TVudSystem& s = db.System();
    // The party starts as Darío and Elena; Nuria is added later by her event's ccParty line.
    s.SetPartySize(2);
    s.SetPartyMember(0, kHeroDario);
    s.SetPartyMember(1, kHeroElena);
    bossMonster(db);
    bossTroop(db);
}

TVudMapTree mapTree(const std::filesystem::path& folder)
{
    TVudMapTree tree;
    tree.ClearTree();
    // Setting the project folder here is what lets SaveToFile() at the end of WriteSampleGame
    // write without a path.
    tree.Folders.Project = folder;
    TVudMapTreeItem* root = tree.AddMap(0, 0);
    root->NodeType = ntRoot;
    root->Name = T("La Leyenda de Brisa");
    // Each map's random encounters: how many steps on average, and the troops met.
    const struct {
        int ID;
        const char* Name;
        int Steps;
        std::vector<int> Troops;
    } maps[] = {{mapVillage, "Aldea de Brisa", 0, {}},
                {mapPass, "Paso del norte", 8, {1}},
                {mapForest, "Bosque de Niebla", 20, {1, 3, 4}},
                {mapCave, "Cueva del musgo", 24, {3, 2, 4}}};
    for (const auto& m : maps) {
        TVudMapTreeItem* node = tree.AddMap(0, m.ID);
        node->NodeType = ntMap;
        node->Name = T(m.Name);
        node->MusicType = node->BattleBackType = 1;
        node->Teleport = node->Escape = node->Save = 1;
        node->EncounterSteps = m.Steps;
        // Encounter slots are numbered from 1, so Troops[0] goes to slot 1.
        for (size_t i = 0; i < m.Troops.size(); ++i)
            node->Encounters.Obtain(int(i) + 1)->TroopID = m.Troops[i];
    }
    // The village square: an area of the village, as an author draws one for its own encounters
    // or just to name a place.
    TVudMapTreeItem* square = tree.AddMap(mapVillage, tree.FreeMapID());
    square->NodeType = ntArea;
    square->Name = T("Plaza");
    const int32_t rect[] = {7, 5, 14, 12};
    std::copy(std::begin(rect), std::end(rect), square->AreaRect);
    tree.ActiveMapID = mapVillage;
    tree.StartPosition.Set(TVudMapStartPosition::spParty, mapVillage, 10, 8);
    // The ship starts on the pass's water at row 9, in the road column.
    tree.StartPosition.Set(TVudMapStartPosition::spShip, mapPass, 10, 9);
    return tree;
}
} // namespace

void WriteSampleGame(const std::filesystem::path& folder)
{
    TVudDataBase db;
    dataBase(db);
    TWriter w;
    db.SaveImage(w);
    // The database is serialised into the writer's buffer and written in one atomic save.
    SaveFileAtomic(folder / "TFPLAY.ldb", w.Buf);

    // Array order must match mapVillage..mapCave, because each map's id is assigned from its
    // position (1 to 4) before it is saved.
    TVudMap maps[] = {village(), pass(), forest(), cave()};
    for (int id = 1; id <= 4; ++id) {
        maps[id - 1].ID = id;
        maps[id - 1].SaveToFile(folder / MapFileName(id));
    }
    mapTree(folder).SaveToFile();

    // The title goes through T(), so the ini holds it in Windows-1252, with CRLF line ends.
    const std::string ini = "[TFPLAY]\r\nGameTitle=" + T("La Leyenda de Brisa") + "\r\n";
    SaveFileAtomic(folder / "TFPLAY.ini",
                   std::span(reinterpret_cast<const uint8_t*>(ini.data()), ini.size()));
}
