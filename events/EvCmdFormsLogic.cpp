// Form dialogs of the logic family.
#include "CommandCodes.h"
#include "EvCmd10110.h"
#include "EvCmd10140.h"
#include "EvCmd11410.h"
#include "EvCmdForms.h"
#include "EvCmdLogic.h"

// The table is a function-local static, so it is built once on the first call and the returned
// span stays valid for the rest of the program.
std::span<const TEvCmdFormEntry> LogicForms()
{
    // Several codes share one maker: the ten hero commands, the label pair and the four enemy
    // commands. Each such maker is handed the TCommandDialog of whichever code was chosen. Entries
    // using MakeEvCmdForm<T> just construct T with the dialog and owner.
    static const TEvCmdFormEntry kForms[] = {
        {ccMessage, &MakeEvCmdForm<TFormEvCmd10110>},
        {ccMessageOptions, &MakeEvCmd10120},
        {ccFace, &MakeEvCmd10130},
        {ccChoices, &MakeEvCmdForm<TFormEvCmd10140>},
        {ccInputNumber, &MakeEvCmd10150},
        {ccSwitch, &MakeEvCmd10210},
        {ccVariable, &MakeEvCmd10220},
        {ccTimer, &MakeEvCmd10230},
        {ccMoney, &MakeEvCmd10310},
        {ccItems, &MakeEvCmd10320},
        {ccParty, &MakeEvCmd10330},
        {ccExperience, &MakeEvCmdHero},
        {ccLevel, &MakeEvCmdHero},
        {ccStatistic, &MakeEvCmdHero},
        {ccSkill, &MakeEvCmdHero},
        {ccEquipment, &MakeEvCmdHero},
        {ccHeroHp, &MakeEvCmdHero},
        {ccHeroMp, &MakeEvCmdHero},
        {ccHeroCondition, &MakeEvCmdHero},
        {ccFullHeal, &MakeEvCmdHero},
        {ccDamage, &MakeEvCmdHero},
        {ccWait, &MakeEvCmdForm<TFormEvCmd11410>},
        {ccKeyInput, &MakeEvCmd11610},
        {ccIf, &MakeEvCmd12010},
        {ccLabel, &MakeEvCmdLabel},
        {ccGoToLabel, &MakeEvCmdLabel},
        {ccCallEvent, &MakeEvCmd12330},
        {ccComment, &MakeEvCmd12410},
        {ccEnemyHp, &MakeEvCmdEnemy},
        {ccEnemyMp, &MakeEvCmdEnemy},
        {ccEnemyCondition, &MakeEvCmdEnemy},
        {ccEnemyAppears, &MakeEvCmdEnemy},
        {ccBattleIf, &MakeEvCmd13310},
    };
    // The array converts to a span over all 33 entries.
    return kForms;
}
