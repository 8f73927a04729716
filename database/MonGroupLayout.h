// What the troop page computes without drawing: where members stand on the 320 x 240 battle
// screen, the order they are drawn and hit in, dragging in steps, the name made from the
// members, and the battle event trigger's summary and range check. Positions are the centres
// of the enemies' graphics; the editor keeps x in 0..320 and y in 0..160.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "LD_MonGroup.h"

class TVudDataBase;
class TVudMonster;
class TVudMonsterItem;

inline constexpr int kTroopMaxMembers = 10;
inline constexpr int kTroopMaxPages = 100;
inline constexpr int kTroopNameLength = 20;
inline constexpr int kLayoutWidth = 320;
inline constexpr int kLayoutHeight = 160; // the part of the 240-pixel screen members stand on

// A member's graphic as the layout sees it.
struct TMemberShape {
    int Width = 64;
    int Height = 64;
    bool Flying = false; // only when the enemy exists
};

struct TLayoutPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TLayoutPoint&) const = default;
};

// The enemy of a member, or null: IDs of 0 or below are as missing as those past the list.
const TVudMonsterItem* MemberEnemy(const TVudMonster& enemies, int32_t monsterID);

// Automatic layout: one row, squeezed evenly when wider than the screen; ground enemies stand
// on y = 148, flying ones higher.
std::vector<TLayoutPoint> AutoLayout(const std::vector<TMemberShape>& shapes);
// Whether every member already stands where the automatic layout would put it.
bool IsAutoLayout(const TVudMonGroupMonster& members, const std::vector<TMemberShape>& shapes);
void ApplyAutoLayout(TVudMonGroupMonster& members, const std::vector<TMemberShape>& shapes);

// Where a new member at `index` stands: 32 pixels right of the member before it (160 for the
// first), feet on y = 148, kept on the screen.
TLayoutPoint NewMemberPlace(const TVudMonGroupMonster& members, int index, TMemberShape shape);

// Member indices in drawing order: by the graphic's bottom edge, ascending; on one line the
// lower index is drawn last (on top).
std::vector<int> DrawOrder(const TVudMonGroupMonster& members,
                           const std::vector<TMemberShape>& shapes);
// The topmost member whose graphic holds the point, or -1.
int HitMember(const TVudMonGroupMonster& members, const std::vector<TMemberShape>& shapes, int x,
              int y);

// A member dragged by the pointer: whole steps follow the pointer, then the position snaps to
// the step grid (half a step rounds down) and stays on the screen.
struct TDragState {
    TLayoutPoint Position; // the member
    TLayoutPoint Pointer;  // the pointer position last followed
};
TDragState DragTo(TDragState state, TLayoutPoint pointer, int step);

// The selection after removing member `index` from a list that now has `count` members.
int SelectionAfterRemove(int index, int count);

// "Autonombrar": each enemy once, in member order, with "x<count>" when it appears more than
// once; longer than 20 bytes is cut to 19 and ends in "-". Unnamed and missing enemies are left
// out. Windows-1252 bytes.
std::string AutoTroopName(const TVudMonGroupMonster& members, const TVudMonster& enemies);

// The "Condiciones" box text, UTF-8; "(Nada)" when no condition is set.
std::string TriggerSummary(const TVudBattleEventTrigger& trigger, const TVudMonGroupItem& troop,
                           const TVudDataBase& db);
// False when a checked fatigue or HP condition has its upper bound below its lower one.
bool TriggerRangesValid(const TVudBattleEventTrigger& trigger);
inline const char kTriggerRangeError[] =
    "El rango de valores de las condiciones de activación no es válido.";
// What the trigger dialog shows of a stored trigger: a member index past the members becomes 0,
// a hero past the heroes becomes 1.
void NormaliseTriggerForDialog(TVudBattleEventTrigger& trigger, int memberCount, int heroCount);
