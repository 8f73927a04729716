/*
 * Opens a command chooser either to create a command or to edit given lines, and returns the
 * resulting script lines, or nothing when the chooser is not accepted. withChooser builds a battle
 * or a general chooser, copies the context it needs, runs the given step, and accumulates
 * NamesChanged into a flag that stays set across calls.
 */
#include "EvCmdSource.h"

#include "EvCmdList.h"

namespace {

// A chooser that can be placed where its editor puts it.
template <class T> class TPlacedChooser : public T {
public:
    // The offset is applied in the constructor, before the dialog is shown.
    TPlacedChooser(QWidget* owner, std::optional<QPoint> offset) : T(owner)
    {
        this->PlacementOffset = offset;
    }
};

} // namespace

TEvCmdChooserSource::TEvCmdChooserSource(QWidget* owner, TChooser chooser,
                                         const TEvCmdContext& context)
    : FOwner(owner), FChooser(chooser), FContext(context)
{
}

template <class F>
static std::optional<TVudEventScriptList>
withChooser(TEvCmdChooserSource::TChooser kind, QWidget* owner, std::optional<QPoint> offset,
            const TEvCmdContext& c, bool& namesChanged, F run)
{
    std::optional<TVudEventScriptList> result;
    // The lines are copied out only when the step succeeds, but the names flag is merged either
    // way.
    auto finish = [&](TFormEvCmdChooser& chooser) {
        if (run(chooser))
            result = chooser.Lines;
        namesChanged = namesChanged || chooser.NamesChanged;
    };
    // The battle chooser receives only MonGroup and DataBase; every other kind receives the event
    // and map fields.
    if (kind == TEvCmdChooserSource::TChooser::Battle) {
        TPlacedChooser<TFormEvCmdList2> chooser(owner, offset);
        chooser.MonGroup = c.MonGroup;
        chooser.DataBase = c.DataBase;
        finish(chooser);
    } else {
        TPlacedChooser<TFormEvCmdList> chooser(owner, offset);
        chooser.EventID = c.EventID;
        chooser.Event = c.Event;
        chooser.MapTree = c.MapTree;
        chooser.Map = c.Map;
        chooser.DataBase = c.DataBase;
        finish(chooser);
    }
    return result;
}

std::optional<TVudEventScriptList> TEvCmdChooserSource::NewCommand()
{
    // A new command counts only when the dialog returns Accepted.
    return withChooser(
        FChooser, FOwner, FOffset, FContext, FNamesChanged,
        [](TFormEvCmdChooser& chooser) { return chooser.exec() == QDialog::Accepted; });
}

std::optional<TVudEventScriptList>
TEvCmdChooserSource::EditCommand(const TVudEventScriptList& lines)
{
    // The existing lines are loaded into the chooser before EditLines runs, which decides
    // acceptance.
    return withChooser(FChooser, FOwner, FOffset, FContext, FNamesChanged,
                       [&](TFormEvCmdChooser& chooser) {
                           chooser.Lines = lines;
                           return chooser.EditLines();
                       });
}
