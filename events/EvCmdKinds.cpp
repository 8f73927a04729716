/*
 * Runs the event command dialogs that have no form of their own. An immediate command becomes a
 * single line with its code. The loop re-forms its block around the body it was given. Each picker
 * command opens one picker (system graphic, teleport, music, sound, backdrop or move route) and
 * turns its result into one line; on cancel it returns false and leaves Lines alone. The place
 * chooser installed through SetPlaceChooser lives in a function-local static. RunPlaceChooser
 * keeps the map tree's scroll positions across that chooser, and CurrentPlace works out the map
 * and cell a new position starts from.
 */
#include "EvCmdKinds.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "BlockBodies.h"
#include "CommandCodes.h"
#include "ED_MoveRoute.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MessageService.h"
#include "SelBackdrop.h"
#include "SelMusic.h"
#include "SelSound.h"
#include "SelSystem.h"
#include "TextCodec.h"

namespace {

TPlaceChooser& placeChooser()
{
    // Empty until SetPlaceChooser runs; an empty std::function tests false, which the callers
    // check.
    static TPlaceChooser chooser;
    return chooser;
}

void setSingleLine(TVudEventScriptList& lines, TVudEventScriptLine line)
{
    // Whatever the list held is dropped, leaving exactly one line.
    lines.Clear();
    lines.Add(std::move(line));
}

} // namespace

bool TFormEvCmdImmediate::Execute()
{
    // Always succeeds, discarding any lines the dialog was given.
    setSingleLine(Lines, TVudEventScriptLine(Code(), 0));
    return true;
}

bool TFormEvCmd12210::Execute()
{
    // The parsed bodies are kept and wrapped around a fresh loop line, so only the block's frame
    // is made again.
    const TBlockBodies bodies = TBlockBodies::Parse(Lines);
    Lines = RebuildBlock(TVudEventScriptLine(ccLoop, 0), bodies);
    return true;
}

QWidget* TFormEvCmdPicker::pickerOwner() const
{
    return parentWidget();
}

bool TFormEvCmdPicker::Execute()
{
    switch (Code()) {
    case ccSystemGraphic:
        return systemGraphic();
    case ccTeleport:
        return teleport();
    case ccMusic:
        return music();
    case ccSound:
        return sound();
    case ccBattleBackdrop:
        return backdrop();
    case ccMoveRoute:
        return moveRoute();
    default:
        // A code without a picker here returns false and leaves Lines untouched.
        return false;
    }
}

bool TFormEvCmdPicker::moveRoute()
{
    TFormEDMoveRoute editor(pickerOwner());
    editor.setWindowTitle(windowTitle());
    editor.Context = Context();
    editor.LoadLine(GivenLine());
    const bool ok = editor.Execute();
    // Name changes are passed on even when the editor is cancelled.
    if (editor.NamesChanged)
        NamesChanged = true;
    if (!ok)
        return false;
    setSingleLine(Lines, editor.MakeLine());
    return true;
}

bool TFormEvCmdPicker::systemGraphic()
{
    TFormSelSystem picker(pickerOwner());
    picker.setWindowTitle(windowTitle());
    const TVudEventScriptLine* given = GivenLine();
    QString name = given ? FromCp1252(given->Text) : QString();
    // A new command starts from an empty name with wallpaper 0 and font 0. A given line supplies
    // its text and parameters 0 and 1.
    int wallpaper = given ? given->Param(0) : 0, font = given ? given->Param(1) : 0;
    if (!picker.Execute(name, wallpaper, font))
        return false;
    setSingleLine(Lines, TVudEventScriptLine(Code(), 0, ToCp1252(name), {wallpaper, font}));
    return true;
}

bool TFormEvCmdPicker::music()
{
    TFormSelMusic picker(pickerOwner());
    picker.setWindowTitle(windowTitle());
    TMusicSetting setting;
    if (const TVudEventScriptLine* given = GivenLine())
        setting = {FromCp1252(given->Text), given->Param(0), given->Param(1), given->Param(2),
                   given->Param(3)};
    if (!picker.Execute(setting))
        return false;
    setSingleLine(Lines, TVudEventScriptLine(
                             Code(), 0, ToCp1252(setting.Name),
                             {setting.FadeIn, setting.Volume, setting.Tempo, setting.Balance}));
    return true;
}

bool TFormEvCmdPicker::sound()
{
    TFormSelSound picker(pickerOwner());
    picker.setWindowTitle(windowTitle());
    TSoundSetting setting;
    // A new command starts from the last sound confirmed here.
    setting.Name = FromCp1252(Memory().Text(Code(), "file", ToCp1252(kNoSound)));
    // Each Recall falls back to the setting's own default when nothing was remembered.
    setting.Volume = Recall("volume", setting.Volume);
    setting.Tempo = Recall("tempo", setting.Tempo);
    setting.Balance = Recall("balance", setting.Balance);
    // An existing line overrides every remembered value.
    if (const TVudEventScriptLine* given = GivenLine())
        setting = {FromCp1252(given->Text), given->Param(0), given->Param(1), given->Param(2)};
    if (!picker.Execute(setting))
        return false;
    // Memory is updated only after confirmation; a cancelled picker changes nothing that is
    // remembered.
    Memory().SetText(Code(), "file", ToCp1252(setting.Name));
    Remember("volume", setting.Volume);
    Remember("tempo", setting.Tempo);
    Remember("balance", setting.Balance);
    setSingleLine(Lines, TVudEventScriptLine(Code(), 0, ToCp1252(setting.Name),
                                             {setting.Volume, setting.Tempo, setting.Balance}));
    return true;
}

bool TFormEvCmdPicker::backdrop()
{
    TFormSelBackdrop picker(pickerOwner());
    picker.setWindowTitle(windowTitle());
    QString name = GivenLine() ? FromCp1252(GivenLine()->Text) : QString();
    if (!picker.Execute(name))
        return false;
    setSingleLine(Lines, TVudEventScriptLine(Code(), 0, ToCp1252(name)));
    return true;
}

bool TFormEvCmdPicker::teleport()
{
    if (!placeChooser()) {
        // Only the editor's main window can show its map tree to choose from.
        Messages().Information(
            QStringLiteral("No se puede elegir un lugar sin el árbol de mapas del proyecto."));
        return false;
    }
    // Without a given line, the start is the edited map and the edited event's cell or view
    // middle. A given line's parameters 0, 1 and 2 replace the map and cell.
    TPlaceRequest place = CurrentPlace(Context(), false);
    if (const TVudEventScriptLine* given = GivenLine()) {
        place.MapID = given->Param(0);
        place.Cell = QPoint(given->Param(1), given->Param(2));
    }
    place.Caption = windowTitle();
    if (!RunPlaceChooser(pickerOwner(), place))
        return false;
    // A teleport line carries no text, only map ID, x and y.
    setSingleLine(
        Lines, TVudEventScriptLine(Code(), 0, "", {place.MapID, place.Cell.x(), place.Cell.y()}));
    return true;
}

bool RunPlaceChooser(QWidget* owner, TPlaceRequest& place)
{
    if (!placeChooser())
        return false;
    // The chooser moves the tree's views around; the editor's remembered views stay as they were.
    TVudMapTree* tree = place.MapTree;
    // Each node's scroll position is saved by index before the chooser runs.
    std::vector<std::pair<int32_t, int32_t>> views;
    if (tree)
        for (int i = 0; i < tree->Count(); ++i)
            views.emplace_back(tree->At(i)->ScrollX, tree->At(i)->ScrollY);
    const bool chosen = placeChooser()(owner, place);
    // Positions are restored by index only up to the smaller of the saved and current counts, so
    // nodes added while the chooser ran keep whatever it set.
    if (tree)
        for (int i = 0; i < tree->Count() && size_t(i) < views.size(); ++i)
            std::tie(tree->At(i)->ScrollX, tree->At(i)->ScrollY) = views[size_t(i)];
    return chosen;
}

void SetPlaceChooser(TPlaceChooser chooser)
{
    placeChooser() = std::move(chooser);
}

TPlaceRequest CurrentPlace(const TEvCmdContext& context, bool treeMap)
{
    TPlaceRequest place;
    place.MapTree = context.MapTree;
    place.EditorMap = context.Map;
    place.DataBase = context.DataBase;
    // Without treeMap, an edited map wins. Otherwise the tree's active map is used. With neither,
    // MapID stays 0.
    if (!treeMap && context.Map)
        place.MapID = context.Map->ID;
    else if (context.MapTree)
        place.MapID = context.MapTree->ActiveMapID;
    // The event's own cell is used only when it sits on the chosen map.
    if (context.Event && context.Map && place.MapID == context.Map->ID) {
        place.Cell = QPoint(context.Event->X, context.Event->Y);
        return place;
    }
    const TVudMapTreeItem* node = context.MapTree ? context.MapTree->Find(place.MapID) : nullptr;
    // The cell is 9 across and 7 down from the remembered view's top-left, in 32-pixel cells. A
    // scroll of 320, 160 gives x 19, y 12; a map with no node gives 9, 7.
    int x = (node ? node->ScrollX : 0) / 32 + 9, y = (node ? node->ScrollY : 0) / 32 + 7;
    if (context.Map && place.MapID == context.Map->ID) {
        // Clamped only on the edited map, whose size is known. On a 15 by 10 map, 19, 12 becomes
        // 14, 9; a zero-sized map gives 0, 0.
        x = std::clamp(x, 0, std::max(0, context.Map->Width - 1));
        y = std::clamp(y, 0, std::max(0, context.Map->Height - 1));
    }
    place.Cell = QPoint(x, y);
    return place;
}
