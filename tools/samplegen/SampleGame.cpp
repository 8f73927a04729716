#include "SampleGame.h"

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

namespace {
using TLines = std::vector<TVudEventScriptLine>;

// The story's switches and the quest counter; the counter tells how far the game went.
enum : int {
    swPrologue = 1,
    swAdvice = 2,
    swChest = 3,
    swBoss = 4,
    swEnding = 5,
    swPass = 6,
    swNuria = 7,
};
enum : int { varQuest = 1 };
enum : int { mapVillage = 1, mapField = 2 };
enum : int { trBoss = 8, kMossGolem = 8 };
enum : int { itPotion = 1, itEther = 3, itAntidote = 4 };
constexpr int kHeroDario = 1, kHeroElena = 2, kHeroNuria = 3;
constexpr int kSavePointCommon = 5;
// The bald elder of the villagers' sheet and his face.
constexpr int kElderLook = 2;
// A chest's rows on the objects' sheet: shut facing up, open facing left.
constexpr int kClosed = 8, kOpened = 4;
// The brown mound of the creatures' sheet stands for the golem on the map.
constexpr int kMoundLook = 6;

constexpr uint16_t kWater = 0, kGrass = 4000, kRoad = 4050, kNothing = 10000, kRock = 10007;

// Texts are written in UTF-8 here and stored in Windows-1252, as the editor stores them.
std::string T(const char* utf8)
{
    std::string stored;
    Utf8ToCp1252(utf8, stored);
    return stored;
}

TVudEventScriptLine L(int code, int indent = 0, std::vector<int32_t> params = {},
                      const char* text = "")
{
    return TVudEventScriptLine(code, indent, T(text), std::move(params));
}

void say(TLines& s, int indent, std::vector<const char*> lines)
{
    s.push_back(L(ccMessage, indent, {}, lines.front()));
    for (size_t i = 1; i < lines.size(); ++i)
        s.push_back(L(ccMessageMore, indent, {}, lines[i]));
}

void face(TLines& s, int indent, const char* name, int index)
{
    s.push_back(L(ccFace, indent, {index, 0, 0}, name));
}

TVudEventScriptLine switchOn(int id, int indent = 0)
{
    return L(ccSwitch, indent, {0, id, id, 0});
}

TVudEventScriptLine quest(int value, int indent = 0)
{
    return L(ccVariable, indent, {0, varQuest, varQuest, 0, 0, value});
}

void setScript(TVudEventPageItem& page, TLines lines)
{
    lines.push_back(L(ccEnd));
    page.Script.Lines = std::move(lines);
}

TVudEventPageItem& addEvent(TVudMap& map, int id, const char* name, int x, int y)
{
    TVudEventItem* e = map.Events.Insert(id);
    e->Name = T(name);
    e->X = x;
    e->Y = y;
    return *e->Pages.At(0);
}

TVudEventPageItem& addPage(TVudMap& map, int event, int page, int switchID)
{
    TVudEventPageItem& p = *map.Events.Find(event)->Pages.Insert(page);
    p.Condition.Flags = TVudEventCondition::cfSwitchA;
    p.Condition.SwitchAID = switchID;
    return p;
}

void look(TVudEventPageItem& page, const char* charSet, int index, int direction)
{
    page.CharSetName = charSet;
    page.CharSetIndex = index;
    page.Direction = uint8_t(direction);
    page.Priority = 1;
}

// A grass field fenced all round but for a road from north to south.
void paintField(TVudMap& map, int width, int height)
{
    map.SetWidth(width);
    map.SetHeight(height);
    map.ChipSetID = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            map.SetCell(0, x, y, x == width / 2 ? kRoad : kGrass);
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
    PutMoveRouteInLine(move, kEventHero, 8, route);
    s.push_back(move);
    s.push_back(L(ccRunRoutes));
    s.push_back(L(ccTone, 0, {100, 100, 100, 100, 15, 1}));
    face(s, 0, "", 0);
    say(s, 0, {"Habla con la gente de la aldea antes", "de salir hacia el norte."});
    s.push_back(switchOn(swPrologue));
    s.push_back(quest(1));
    setScript(p, std::move(s));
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
    s.push_back(L(ccChoices, 0, {2}, "Sí/Todavía no"));
    s.push_back(L(ccChoiceBranch, 0, {0}, "Sí"));
    say(s, 1, {"Entonces toma esto. Y compra", "pociones en la tienda."});
    s.push_back(L(ccMoney, 1, {0, 0, 100}));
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
    look(p, "Objetos", 0, kClosed);
    TLines s;
    say(s, 0, {"Dentro hay una Poción y 50 monedas."});
    s.push_back(L(ccItems, 0, {0, 0, itPotion, 0, 1}));
    s.push_back(L(ccMoney, 0, {0, 0, 50}));
    s.push_back(switchOn(swChest));
    s.push_back(quest(3));
    setScript(p, std::move(s));

    TVudEventPageItem& open = addPage(map, 3, 2, swChest);
    look(open, "Objetos", 0, kOpened);
    TLines o;
    say(o, 0, {"El cofre está vacío."});
    setScript(open, std::move(o));
}

void shopAndInn(TVudMap& map)
{
    TVudEventPageItem& shop = addEvent(map, 4, "Tendera", 6, 7);
    look(shop, "Aldeanos", 1, 6);
    TLines s;
    face(s, 0, "CarasAldeanos", 1);
    say(s, 0, {"¡Bienvenido a la tienda de Brisa!"});
    face(s, 0, "", 0);
    s.push_back(L(ccShop, 0, {0, 0, 0, 0, itPotion, itEther, itAntidote}));
    setScript(shop, std::move(s));

    TVudEventPageItem& inn = addEvent(map, 5, "Posadero", 6, 9);
    look(inn, "Aldeanos", 6, 6);
    TLines i;
    i.push_back(L(ccInn, 0, {0, 10, 0}));
    setScript(inn, std::move(i));
}

void villageExit(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 6, "Salida norte", 10, 0);
    p.Trigger = 1;
    setScript(p, {L(ccTeleport, 0, {mapField, 10, 13})});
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
    look(p, "Objetos", 4, 2);
    p.AnimationType = 1;
    setScript(p, {L(ccCallEvent, 0, {0, kSavePointCommon, 0})});
}

TVudMap village()
{
    TVudMap map;
    map.Clear();
    paintField(map, 20, 15);
    prologue(map);
    elder(map);
    chest(map);
    shopAndInn(map);
    villageExit(map);
    nuria(map);
    savePoint(map);
    return map;
}

// The pass: random encounters on the grass, the golem on the road, the way home behind.
TVudMap field()
{
    TVudMap map;
    map.Clear();
    paintField(map, 20, 15);
    for (int y : {8, 9})
        for (int x = 1; x < 19; ++x)
            map.SetCell(0, x, y, kWater);
    TVudEventPageItem& home = addEvent(map, 1, "A la aldea", 10, 14);
    home.Trigger = 1;
    setScript(home, {L(ccTeleport, 0, {mapVillage, 10, 1})});

    TVudEventPageItem& arrival = addEvent(map, 3, "Llegada", 1, 1);
    arrival.Trigger = 3;
    TLines a;
    say(a, 0,
        {"El viento silba en el paso del norte.", "Algo enorme se mueve más allá del río.",
         "La barca os llevará al otro lado del río."});
    a.push_back(switchOn(swPass));
    a.push_back(quest(4));
    setScript(arrival, std::move(a));
    addPage(map, 3, 2, swPass);

    TVudEventPageItem& golem = addEvent(map, 2, "Gólem", 10, 3);
    look(golem, "Criaturas", kMoundLook, 2);
    TLines g;
    say(g, 0, {"El gólem de piedra cierra el paso."});
    g.push_back(L(ccBattle, 0, {0, trBoss, 0, 0, 0, 0}));
    g.push_back(switchOn(swBoss));
    g.push_back(quest(5));
    say(g, 0, {"El paso del norte vuelve a estar", "libre. ¡Brisa está a salvo!"});
    g.push_back(switchOn(swEnding));
    g.push_back(quest(6));
    g.push_back(L(ccToTitle));
    setScript(golem, std::move(g));
    addPage(map, 2, 2, swBoss);
    return map;
}

// A golem young enough for a party fresh from the village.
void bossMonster(TVudDataBase& db)
{
    TVudMonsterItem* m = db.Monsters().Obtain(kMossGolem);
    m->Name = T("Gólem de musgo");
    m->BattlerName = "Golem";
    m->Hue = 90;
    m->MaxHp = 90, m->MaxMp = 0, m->Attack = 24, m->Defense = 8, m->Spirit = 10, m->Agility = 6;
    m->Exp = 40, m->Gold = 60;
    m->Actions.Clear();
    TVudMonsterActItem* attack = m->Actions.Append();
    attack->ActionKind = 0, attack->BasicAction = 0, attack->Rating = 50;
    TVudMonsterActItem* defend = m->Actions.Append();
    defend->ActionKind = 0, defend->BasicAction = 2, defend->Rating = 20;
}

// The golem of the pass; at turn 3 it calls a slime to its side.
void bossTroop(TVudDataBase& db)
{
    TVudMonGroupItem* g = db.MonGroups().Obtain(trBoss);
    g->Name = T("Gólem del paso");
    g->Members.Clear();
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
    c->Script.Lines = {L(ccMessage, 0, {}, "Un cristal cálido brilla en la plaza."),
                       L(ccFullHeal, 0, {0, 0}), L(ccCallSave), L(ccEnd)};
}

void dataBase(TVudDataBase& db)
{
    BuildDefaultDataBase(db);
    savePointCommon(db);
    const char* switches[] = {
        "Prólogo visto", "Consejo del abuelo", "Cofre abierto",    "Gólem vencido",
        "Final",         "Paso alcanzado",     "Nuria en el grupo"};
    for (int i = 0; i < 7; ++i)
        db.Switches().Obtain(i + 1)->Name = T(switches[i]);
    db.Variables().Obtain(varQuest)->Name = T("Progreso");
    TVudSystem& s = db.System();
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
    tree.Folders.Project = folder;
    TVudMapTreeItem* root = tree.AddMap(0, 0);
    root->NodeType = ntRoot;
    root->Name = T("La Leyenda de Brisa");
    const struct {
        int ID;
        const char* Name;
        int Steps;
    } maps[] = {{mapVillage, "Aldea de Brisa", 0}, {mapField, "Paso del norte", 5}};
    for (const auto& m : maps) {
        TVudMapTreeItem* node = tree.AddMap(0, m.ID);
        node->NodeType = ntMap;
        node->Name = T(m.Name);
        node->MusicType = node->BattleBackType = 1;
        node->Teleport = node->Escape = node->Save = 1;
        node->EncounterSteps = m.Steps;
        if (m.Steps > 0)
            node->Encounters.Obtain(1)->TroopID = 1;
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
    tree.StartPosition.Set(TVudMapStartPosition::spBoat, mapField, 10, 10);
    return tree;
}
} // namespace

void WriteSampleGame(const std::filesystem::path& folder)
{
    TVudDataBase db;
    dataBase(db);
    TWriter w;
    db.SaveImage(w);
    SaveFileAtomic(folder / "TFPLAY.ldb", w.Buf);

    TVudMap maps[] = {village(), field()};
    for (int id = 1; id <= 2; ++id) {
        maps[id - 1].ID = id;
        maps[id - 1].SaveToFile(folder / MapFileName(id));
    }
    mapTree(folder).SaveToFile();

    const std::string ini = "[TFPLAY]\r\nGameTitle=" + T("La Leyenda de Brisa") + "\r\n";
    SaveFileAtomic(folder / "TFPLAY.ini",
                   std::span(reinterpret_cast<const uint8_t*>(ini.data()), ini.size()));
}
