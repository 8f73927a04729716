// Which class each command's dialog is.
#include "CommandCodes.h"
#include "EvCmd10110.h"
#include "EvCmd10140.h"
#include "EvCmd11410.h"
#include "EvCmdKinds.h"

namespace {

using TMaker = std::unique_ptr<TFormEvCmdBase> (*)(const TCommandDialog&, QWidget*);

template <class T>
std::unique_ptr<TFormEvCmdBase> make(const TCommandDialog& d, QWidget* owner)
{
    return std::make_unique<T>(d, owner);
}

// The form dialogs that exist; the others are still to come.
const struct {
    int32_t Code;
    TMaker Make;
} kForms[] = {
    {ccMessage, &make<TFormEvCmd10110>},
    {ccChoices, &make<TFormEvCmd10140>},
    {ccWait, &make<TFormEvCmd11410>},
};

TMaker formMaker(int32_t code)
{
    for (const auto& f : kForms)
        if (f.Code == code)
            return f.Make;
    return nullptr;
}

} // namespace

bool EvCmdDialogAvailable(int32_t code)
{
    const TCommandDialog* d = FindCommandDialog(code);
    if (!d)
        return false;
    switch (d->Kind) {
    case TDialogKind::Immediate:
        return true;
    case TDialogKind::Picker:
        return code != ccMoveRoute;
    default:
        return formMaker(code) != nullptr;
    }
}

std::unique_ptr<TFormEvCmdBase> CreateEvCmdDialog(int32_t code, QWidget* owner)
{
    const TCommandDialog* d = FindCommandDialog(code);
    if (!d)
        return nullptr;
    if (code == ccLoop)
        return make<TFormEvCmd12210>(*d, owner);
    switch (d->Kind) {
    case TDialogKind::Immediate:
        return make<TFormEvCmdImmediate>(*d, owner);
    case TDialogKind::Picker:
        return make<TFormEvCmdPicker>(*d, owner);
    default:
        if (TMaker m = formMaker(code))
            return m(*d, owner);
        return make<TFormEvCmdPending>(*d, owner);
    }
}
