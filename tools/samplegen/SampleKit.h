// The sample game's ids and the small helpers its maps are written with.
#pragma once

#include "CommandCodes.h"
#include "Cp1252.h"
#include "LD_Map.h"

#include <functional>
#include <string>
#include <vector>

namespace sample {
using TLines = std::vector<TVudEventScriptLine>;

// The story's switches and variables; the quest counter (variable 1) tells how far the game went.
enum : int {
    swPrologue = 1,
    swAdvice = 2,
    swChest = 3,
    swBoss = 4,
    swEnding = 5,
    swPass = 6,
    swNuria = 7,
    swHerbQuest = 8,
    swHerbsGiven = 9,
    swLeverWest = 10,
    swLeverEast = 11,
    swDoorOpen = 12,
    swForestChest = 13,
    swCaveChest = 14,
    swForest = 15,
    swHerb1 = 16, // and the two after it, one for each herb
    swCave = 19,
    swCount = 19
};
enum : int { varQuest = 1, varHerbs = 2 };
enum : int { mapVillage = 1, mapPass = 2, mapForest = 3, mapCave = 4 };
enum : int { trBoss = 8, kMossGolem = 8 };
enum : int {
    itPotion = 1,
    itBigPotion = 2,
    itEther = 3,
    itAntidote = 4,
    itVigourRing = 18,
    itAmulet = 19,
    itOldKey = 20,
    itHerb = 22
};
constexpr int kHeroDario = 1, kHeroElena = 2, kHeroNuria = 3;
constexpr int kSavePointCommon = 5, kHerbCommon = 6;
// Looks on the villagers' sheet (and their faces): the shopkeeper, the bald elder, the healer,
// the girl, the innkeeper and the guard.
constexpr int kShopLook = 1, kElderLook = 2, kHealerLook = 3, kGirlLook = 5, kInnLook = 6,
              kGuardLook = 7;
// The objects' sheet: chests (shut facing up, open facing left), the door, the lever (up: raised,
// down: pulled), the crystal and the sign.
constexpr int kChestLook = 0, kDoorLook = 2, kLeverLook = 3, kCrystalLook = 4, kSignLook = 6;
// Facings: 0 up, 1 right, 2 down, 3 left.
constexpr int kClosed = 0, kOpened = 3, kLeverUp = 0, kLeverDown = 2;
// The brown mound of the creatures' sheet stands for the golem on the map.
constexpr int kMoundLook = 6;

// Texts are written in UTF-8 here and stored in Windows-1252, as the editor stores them.
inline std::string T(const char* utf8)
{
    std::string stored;
    Utf8ToCp1252(utf8, stored);
    return stored;
}

inline TVudEventScriptLine L(int code, int indent = 0, std::vector<int32_t> params = {},
                             const char* text = "")
{
    return TVudEventScriptLine(code, indent, T(text), std::move(params));
}

inline void say(TLines& s, int indent, std::vector<const char*> lines)
{
    s.push_back(L(ccMessage, indent, {}, lines.front()));
    for (size_t i = 1; i < lines.size(); ++i)
        s.push_back(L(ccMessageMore, indent, {}, lines[i]));
}

inline void face(TLines& s, int indent, const char* name, int index)
{
    s.push_back(L(ccFace, indent, {index, 0, 0}, name));
}

// A message with a face, the face cleared after it.
inline void speak(TLines& s, int indent, const char* faces, int index,
                  std::vector<const char*> lines)
{
    face(s, indent, faces, index);
    say(s, indent, std::move(lines));
    face(s, indent, "", 0);
}

inline TVudEventScriptLine switchOn(int id, int indent = 0)
{
    return L(ccSwitch, indent, {0, id, id, 0});
}

inline TVudEventScriptLine quest(int value, int indent = 0)
{
    return L(ccVariable, indent, {0, varQuest, varQuest, 0, 0, value});
}

inline TVudEventScriptLine items(int item, int count, int indent = 0)
{
    return L(ccItems, indent, {count < 0 ? 1 : 0, 0, item, 0, count < 0 ? -count : count});
}

inline TVudEventScriptLine money(int amount, int indent = 0)
{
    return L(ccMoney, indent, {0, 0, amount});
}

inline TVudEventScriptLine teleport(int map, int x, int y, int indent = 0)
{
    return L(ccTeleport, indent, {map, x, y});
}

// A conditional branch with an else part: `params` are the condition's (switch: 0, id, 0 on;
// variable: 1, id, 0, value, comparison).
inline void branch(TLines& s, int indent, std::vector<int32_t> params,
                   const std::function<void(TLines&, int)>& then,
                   const std::function<void(TLines&, int)>& otherwise)
{
    params.resize(5);
    params.push_back(1); // has an else part
    s.push_back(L(ccIf, indent, std::move(params)));
    then(s, indent + 1);
    s.push_back(L(ccBlockEnd, indent + 1));
    s.push_back(L(ccElse, indent));
    otherwise(s, indent + 1);
    s.push_back(L(ccBlockEnd, indent + 1));
    s.push_back(L(ccIfEnd, indent));
}

inline void setScript(TVudEventPageItem& page, TLines lines)
{
    lines.push_back(L(ccEnd));
    page.Script.Lines = std::move(lines);
}

inline TVudEventPageItem& addEvent(TVudMap& map, int id, const char* name, int x, int y)
{
    TVudEventItem* e = map.Events.Insert(id);
    e->Name = T(name);
    e->X = x;
    e->Y = y;
    return *e->Pages.At(0);
}

inline TVudEventPageItem& addPage(TVudMap& map, int event, int page, int switchID)
{
    TVudEventPageItem& p = *map.Events.Find(event)->Pages.Insert(page);
    p.Condition.Flags = TVudEventCondition::cfSwitchA;
    p.Condition.SwitchAID = switchID;
    return p;
}

// A page shown once the quest counter reached a value.
inline TVudEventPageItem& addQuestPage(TVudMap& map, int event, int page, int atLeast)
{
    TVudEventPageItem& p = *map.Events.Find(event)->Pages.Insert(page);
    p.Condition.Flags = TVudEventCondition::cfVariable;
    p.Condition.VariableID = varQuest;
    p.Condition.VariableValue = atLeast;
    return p;
}

inline void look(TVudEventPageItem& page, const char* charSet, int index, int direction)
{
    page.CharSetName = charSet;
    page.CharSetIndex = index;
    page.Direction = uint8_t(direction);
    page.Priority = 1;
}

// A touch under the hero's feet that takes the party to another map.
inline void doorway(TVudMap& map, int id, const char* name, int x, int y, int toMap, int toX,
                    int toY)
{
    TVudEventPageItem& p = addEvent(map, id, name, x, y);
    p.Trigger = 1;
    setScript(p, {teleport(toMap, toX, toY)});
}

TVudMap forest();
TVudMap cave();
} // namespace sample
