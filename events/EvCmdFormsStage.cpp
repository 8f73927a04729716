// Form dialogs of the stage family.
#include "EvCmdForms.h"

std::span<const TEvCmdFormEntry> StageForms()
{
    return {};
}
