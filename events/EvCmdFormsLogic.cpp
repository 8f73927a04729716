// Form dialogs of the logic family.
#include "CommandCodes.h"
#include "EvCmd10110.h"
#include "EvCmd10140.h"
#include "EvCmd11410.h"
#include "EvCmdForms.h"
#include "EvCmdLogic.h"

std::span<const TEvCmdFormEntry> LogicForms()
{
    static const TEvCmdFormEntry kForms[] = {
        {ccMessage, &MakeEvCmdForm<TFormEvCmd10110>},
        {ccMessageOptions, &MakeEvCmd10120},
        {ccFace, &MakeEvCmd10130},
        {ccChoices, &MakeEvCmdForm<TFormEvCmd10140>},
        {ccInputNumber, &MakeEvCmd10150},
        {ccWait, &MakeEvCmdForm<TFormEvCmd11410>},
        {ccKeyInput, &MakeEvCmd11610},
        {ccLabel, &MakeEvCmdLabel},
        {ccGoToLabel, &MakeEvCmdLabel},
        {ccComment, &MakeEvCmd12410},
    };
    return kForms;
}
