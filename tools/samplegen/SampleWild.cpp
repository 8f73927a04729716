// Beyond the river: the Bosque de Niebla with its moon herbs and the old key, and the Cueva del
// musgo with its levers, its locked door and the golem.
#include "SampleKit.h"

#include <cstdint>

namespace sample {
namespace {
constexpr uint16_t kNothing = 10000;

// A map drawn as rows of characters, one a cell; `cell` gives the lower and upper tile of each.
struct TCells {
    uint16_t Lower, Upper;
};

template <typename F>
void paint(TVudMap& map, int chipSet, const std::vector<const char*>& rows, F cell)
{
    const int height = int(rows.size()), width = int(std::char_traits<char>::length(rows[0]));
    map.SetWidth(width);
    map.SetHeight(height);
    map.ChipSetID = chipSet;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TCells c = cell(rows[size_t(y)][x]);
            map.SetCell(0, x, y, c.Lower);
            map.SetCell(1, x, y, c.Upper);
        }
}

// The forest: pines ('#') round clearings of grass, a path (':') from the pass in the south to
// the cave in the north-east, and flowers ('*') where the herbs grow.
const std::vector<const char*> kForest = {
    "###############:####", //
    "#*...###.......:...#", //
    "#....###..###..:...#", //
    "#..........#...:...#", //
    "####..##...#.:::.###", //
    "#.....##.....:.....#", //
    "#..###...:::::...*.#", //
    "#.......::.##......#", //
    "#......::..##..###.#", //
    "####...:.......#...#", //
    "#.....#:.:::::.#...#", //
    "#.*...#:::...:.....#", //
    "#.....###....:.....#", //
    "#............:.....#", //
    "#############:######", //
};

// The field tile set: grass, the path, flowers; a pine is a trunk that blocks and a crown drawn
// over the cell above it.
constexpr uint16_t kGrass = 4000, kPath = 4050, kMeadow = 4150;
constexpr uint16_t kFlowers = 10003, kPineTop = 10014, kPineTrunk = 10020;

TCells forestCell(char c)
{
    switch (c) {
    case '#':
        return {kGrass, kPineTrunk};
    case ':':
        return {kPath, kNothing};
    case '*':
        return {kMeadow, kFlowers};
    default:
        return {kGrass, kNothing};
    }
}

// Tops of the pines over the cells above their trunks, where those are open.
void pineTops(TVudMap& map, const std::vector<const char*>& rows)
{
    for (size_t y = 0; y + 1 < rows.size(); ++y)
        for (int x = 0; rows[y][x]; ++x)
            if (rows[y + 1][x] == '#' && rows[y][x] != '#')
                map.SetCell(1, x, int(y), kPineTop);
}

// Stepping onto a flower patch picks its herb, once.
void herb(TVudMap& map, int id, int x, int y, int number)
{
    TVudEventPageItem& p = addEvent(map, id, "Hierba lunar", x, y);
    p.Trigger = 1;
    TLines s;
    s.push_back(switchOn(swHerb1 + number));
    s.push_back(L(ccCallEvent, 0, {0, kHerbCommon, 0}));
    setScript(p, std::move(s));
    addPage(map, id, 2, swHerb1 + number);
}

void chest(TVudMap& map, int id, int x, int y, int opened, const char* text,
           std::vector<std::pair<int, int>> content)
{
    TVudEventPageItem& p = addEvent(map, id, "Cofre", x, y);
    look(p, "Objetos", kChestLook, kClosed);
    TLines s;
    say(s, 0, {text});
    for (auto [item, count] : content)
        s.push_back(items(item, count));
    s.push_back(switchOn(opened));
    setScript(p, std::move(s));
    TVudEventPageItem& open = addPage(map, id, 2, opened);
    look(open, "Objetos", kChestLook, kOpened);
    TLines o;
    say(o, 0, {"El cofre está vacío."});
    setScript(open, std::move(o));
}

void sign(TVudMap& map, int id, int x, int y, std::vector<const char*> text)
{
    TVudEventPageItem& p = addEvent(map, id, "Letrero", x, y);
    look(p, "Objetos", kSignLook, 2);
    TLines s;
    say(s, 0, std::move(text));
    setScript(p, std::move(s));
}

// The cave: rock ('#'), the dust floor, moss ('%') along the way through; the gate ('=') opened
// by the two levers ('L'), the locked door ('D'), stalagmites ('^').
const std::vector<const char*> kCave = {
    "####################", //
    "#####....%%....#####", //
    "####^....%%....^####", //
    "#####....%%....#####", //
    "##########D#########", //
    "#####^...%%...######", //
    "#####....%%......###", //
    "##########=#########", //
    "#L....#..%%..#....L#", //
    "#.....#..%%..#.....#", //
    "#..##....%%....##..#", //
    "#..##..#.%%.#..##..#", //
    "#......#.%%.#......#", //
    "########.%%.########", //
    "#########%%#########", //
};

// The dungeon tile set: dust floor, moss, the rock mass; a stalagmite stands over the floor.
constexpr uint16_t kDust = 4000, kMoss = 4300, kRockMass = 4200, kStalagmite = 10001;

TCells caveCell(char c)
{
    switch (c) {
    case '#':
        return {kRockMass, kNothing};
    case '%':
        return {kMoss, kNothing};
    case '^':
        return {kDust, kStalagmite};
    default:
        return {kDust, kNothing};
    }
}

// A lever that stays pulled; the second one pulled opens the gate.
void lever(TVudMap& map, int id, const char* name, int x, int y, int own, int other)
{
    TVudEventPageItem& p = addEvent(map, id, name, x, y);
    look(p, "Objetos", kLeverLook, kLeverUp);
    TLines s;
    say(s, 0, {"Una palanca oxidada. La bajas con", "todas tus fuerzas."});
    s.push_back(switchOn(own));
    branch(
        s, 0, {0, other, 0},
        [](TLines& t, int i) {
            say(t, i, {"A lo lejos se oye un chirrido: la", "reja se ha abierto."});
        },
        [](TLines& t, int i) { say(t, i, {"Algo se mueve, pero no del todo."}); });
    setScript(p, std::move(s));
    TVudEventPageItem& down = addPage(map, id, 2, own);
    look(down, "Objetos", kLeverLook, kLeverDown);
    TLines d;
    say(d, 0, {"La palanca ya está bajada."});
    setScript(down, std::move(d));
}

void gate(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 5, "Reja", 10, 7);
    look(p, "Objetos", kDoorLook, kClosed);
    TLines s;
    say(s, 0, {"Una reja cierra el paso. Quizá haya", "algún mecanismo en la cueva."});
    setScript(p, std::move(s));
    // Both levers pulled: the gate is gone.
    TVudEventPageItem& open = addPage(map, 5, 2, swLeverWest);
    open.Condition.Flags |= TVudEventCondition::cfSwitchB;
    open.Condition.SwitchBID = swLeverEast;
}

// The old key from the forest opens the door to the golem's hall.
void lockedDoor(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 6, "Puerta", 10, 4);
    look(p, "Objetos", kDoorLook, kClosed);
    TLines s;
    say(s, 0, {"La puerta está cerrada con llave."});
    setScript(p, std::move(s));

    TVudEventPageItem& key = *map.Events.Find(6)->Pages.Insert(2);
    key.Condition.Flags = TVudEventCondition::cfItem;
    key.Condition.ItemID = itOldKey;
    look(key, "Objetos", kDoorLook, kClosed);
    TLines k;
    say(k, 0, {"La llave vieja encaja en la", "cerradura. La puerta se abre."});
    k.push_back(items(itOldKey, -1));
    k.push_back(switchOn(swDoorOpen));
    k.push_back(quest(7));
    setScript(key, std::move(k));
    addPage(map, 6, 3, swDoorOpen);
}

void golem(TVudMap& map)
{
    TVudEventPageItem& p = addEvent(map, 7, "Gólem", 10, 1);
    look(p, "Criaturas", kMoundLook, 2);
    TLines g;
    say(g, 0, {"Un montón de musgo se levanta. ¡Es", "el gólem que cierra el paso!"});
    speak(g, 0, "CarasHeroes", 2, {"¡Cuidado, Darío! ¡Viene hacia", "nosotros!"});
    g.push_back(L(ccBattle, 0, {0, trBoss, 0, 0, 0, 0}));
    g.push_back(switchOn(swBoss));
    g.push_back(quest(8));
    say(g, 0, {"El gólem se deshace en musgo y", "piedras. ¡El paso del norte está", "libre!"});
    speak(g, 0, "CarasHeroes", 0, {"Volvamos a Brisa a dar la noticia."});
    g.push_back(switchOn(swEnding));
    g.push_back(teleport(mapVillage, 10, 6));
    setScript(p, std::move(g));
    addPage(map, 7, 2, swBoss);
}
} // namespace

TVudMap forest()
{
    TVudMap map;
    map.Clear();
    paint(map, 1, kForest, forestCell);
    pineTops(map, kForest);

    TVudEventPageItem& arrival = addEvent(map, 1, "Llegada", 1, 13);
    arrival.Trigger = 3;
    TLines a;
    speak(a, 0, "CarasHeroes", 2,
          {"El Bosque de Niebla. Las hierbas", "lunares crecen entre las flores."});
    speak(a, 0, "CarasHeroes", 0,
          {"Y la cueva del gólem está al norte.", "Vamos con cuidado."});
    a.push_back(switchOn(swForest));
    a.push_back(quest(5));
    setScript(arrival, std::move(a));
    addPage(map, 1, 2, swForest);

    herb(map, 2, 1, 1, 0);
    herb(map, 3, 17, 6, 1);
    herb(map, 4, 2, 11, 2);
    chest(map, 5, 3, 8, swForestChest, "Dentro hay una Llave vieja y un Éter.",
          {{itOldKey, 1}, {itEther, 1}});
    doorway(map, 6, "Al paso", 13, 14, mapPass, 10, 1);
    doorway(map, 7, "A la cueva", 15, 0, mapCave, 10, 13);
    sign(map, 8, 16, 1, {"Cueva del musgo. ¡Cuidado con el", "gólem!"});
    return map;
}

TVudMap cave()
{
    TVudMap map;
    map.Clear();
    paint(map, 3, kCave, caveCell);

    TVudEventPageItem& arrival = addEvent(map, 1, "Llegada", 1, 13);
    arrival.Trigger = 3;
    TLines a;
    speak(a, 0, "CarasHeroes", 1, {"Qué frío hace aquí dentro. Y esa", "reja no deja pasar."});
    speak(a, 0, "CarasHeroes", 2, {"Busquemos cómo abrirla."});
    a.push_back(switchOn(swCave));
    a.push_back(quest(6));
    setScript(arrival, std::move(a));
    addPage(map, 1, 2, swCave);

    doorway(map, 2, "Al bosque", 10, 14, mapForest, 15, 1);
    lever(map, 3, "Palanca oeste", 1, 8, swLeverWest, swLeverEast);
    lever(map, 4, "Palanca este", 18, 8, swLeverEast, swLeverWest);
    gate(map);
    lockedDoor(map);
    golem(map);
    chest(map, 8, 16, 6, swCaveChest, "Dentro hay un Anillo de vigor.", {{itVigourRing, 1}});
    return map;
}
} // namespace sample
