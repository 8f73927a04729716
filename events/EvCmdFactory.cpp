// Which class each command's dialog is.
#include "CommandCodes.h"
#include "EvCmdForms.h"
#include "EvCmdKinds.h"

namespace {

TEvCmdFormMaker formMaker(int32_t code)
{
    for (auto table : {LogicForms(), StageForms()})
        for (const auto& f : table)
            if (f.Code == code)
                return f.Make;
    return nullptr;
}

} // namespace

bool EvCmdDialogAvailable(int32_t code)
{
    const TCommandDialog* d = FindCommandDialog(code);
    // A code with no dialog entry has no dialog at all.
    if (!d)
        return false;
    switch (d->Kind) {
    case TDialogKind::Immediate:
        return true;
    case TDialogKind::Picker:
        return true;
    default:
        // Other kinds are available only if one of the form tables has a maker for the code.
        return formMaker(code) != nullptr;
    }
}

std::unique_ptr<TFormEvCmdBase> CreateEvCmdDialog(int32_t code, QWidget* owner,
                                                  const TEvCmdContext& context)
{
    const TCommandDialog* d = FindCommandDialog(code);
    if (!d)
        return nullptr;
    // The scope object lives until this function returns, covering the whole construction of the
    // form.
    const TEvCmdBuildScope scope(context);
    // The loop command is checked before its kind, so it always gets this form whatever its kind.
    if (code == ccLoop)
        return MakeEvCmdForm<TFormEvCmd12210>(*d, owner);
    switch (d->Kind) {
    case TDialogKind::Immediate:
        return MakeEvCmdForm<TFormEvCmdImmediate>(*d, owner);
    case TDialogKind::Picker:
        return MakeEvCmdForm<TFormEvCmdPicker>(*d, owner);
    default:
        if (TEvCmdFormMaker m = formMaker(code))
            return m(*d, owner);
        // No maker means no dialog, matching what EvCmdDialogAvailable reports.
        return nullptr;
    }
}
