// Form dialogs of the logic family.
#include "CommandCodes.h"
#include "EvCmd10110.h"
#include "EvCmd10140.h"
#include "EvCmd11410.h"
#include "EvCmdForms.h"

std::span<const TEvCmdFormEntry> LogicForms()
{
    static const TEvCmdFormEntry kForms[] = {
        {ccMessage, &MakeEvCmdForm<TFormEvCmd10110>},
        {ccChoices, &MakeEvCmdForm<TFormEvCmd10140>},
        {ccWait, &MakeEvCmdForm<TFormEvCmd11410>},
    };
    return kForms;
}
