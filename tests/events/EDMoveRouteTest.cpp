// The move route editor: where pressed commands go, the 200-command limit, the 567 clipboard,
// the target list of command mode and the move command's dialog opening it.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <gtest/gtest.h>

#include "CommandCodes.h"
#include "DataBase.h"
#include "ED_MoveRoute.h"
#include "EvCmdSource.h"
#include "EvCmdTestKit.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "PrivateClipboard.h"
#include "RememberedValues.h"
#include "SelSwitch.h"

namespace {

// Collects every row's text, including the closing "<>" row.
QStringList rows(const TFormEDMoveRoute& form)
{
    QStringList t;
    for (int i = 0; i < form.RouteList()->count(); ++i)
        t << form.RouteList()->item(i)->text();
    return t;
}

TVudMoveRouteItem command(int code)
{
    TVudMoveRouteItem c;
    c.Code = code;
    return c;
}

// Returns the index of the button bound to the code, or -1 when no button has it.
int buttonOf(int code)
{
    for (int i = 0; i < TFormEDMoveRoute::kButtonCount; ++i)
        if (TFormEDMoveRoute::kButtonCodes[i] == code)
            return i;
    return -1;
}

TEST(EDMoveRoute, PressedCommandsGoInBeforeTheCursorInTheOrderPressed)
{
    evCmdApp();
    TFreshMemory memory;
    TFormEDMoveRoute form;
    form.PageMode = true;
    form.show();
    // An empty route shows only the closing row, with the cursor on it.
    EXPECT_EQ(rows(form), QStringList({"<>"}));
    EXPECT_EQ(form.RouteList()->currentRow(), 0);
    EXPECT_FALSE(form.ButtonDelete()->isEnabled());
    EXPECT_FALSE(form.ButtonClear()->isEnabled());
    const QString up = TFormEDMoveRoute::RowText(command(0));
    EXPECT_EQ(up, QStringLiteral("<>Arriba "));
    // Each press inserts before the cursor, which stays on the closing row, so the commands keep
    // the order in which they were pressed.
    for (int i = 0; i < 3; ++i)
        form.CommandButton(0)->click();
    EXPECT_EQ(rows(form), QStringList({up, up, up, "<>"}));
    EXPECT_EQ(form.RouteList()->currentRow(), 3);
    // With the cursor on the first row, "Abajo" goes in at the top.
    form.RouteList()->setCurrentRow(0);
    // The command goes in at row 0 and the cursor moves down to row 1, the row it was on.
    form.CommandButton(2)->click();
    EXPECT_EQ(rows(form).first(), TFormEDMoveRoute::RowText(command(2)));
    EXPECT_EQ(form.RouteList()->currentRow(), 1);
    EXPECT_EQ(form.Route.Count(), 4);
    EXPECT_EQ(form.Route.Commands[0].Code, 2);
    EXPECT_TRUE(form.ButtonDelete()->isEnabled());
    // Delete removes the row under the cursor, here row 1, one of the "Arriba" commands.
    form.ButtonDelete()->click();
    EXPECT_EQ(form.Route.Count(), 3);
    EXPECT_EQ(form.Route.Commands[1].Code, 0);
    // In page mode the target is this event and cannot change.
    EXPECT_FALSE(form.TargetList()->isEnabled());
    EXPECT_EQ(form.TargetList()->currentText(), QStringLiteral("Este Evento"));
    // Page mode stores no target, so the lookup falls back to its default.
    form.ButtonOkClick();
    EXPECT_EQ(Remembered().Int(kSetMoveRouteCode, "target", kEventHero), kEventHero);
    // The button texts and their order.
    EXPECT_EQ(form.CommandButton(12)->text(), QStringLiteral("Aumentar Velocidad"));
    EXPECT_EQ(TFormEDMoveRoute::kButtonCodes[12], 28);
    EXPECT_EQ(form.CommandButton(33)->text(), QStringLiteral("Fin de Modo Fantasma "));
    EXPECT_EQ(TFormEDMoveRoute::kButtonCodes[41], 35);
}

TEST(EDMoveRoute, AtTwoHundredCommandsEveryButtonIsDisabled)
{
    evCmdApp();
    TFreshMemory memory;
    TFormEDMoveRoute form;
    // 199 commands, so one press reaches kMaxCommands, which the count below expects to be 200.
    for (int i = 0; i < TFormEDMoveRoute::kMaxCommands - 1; ++i)
        form.Route.AddCommand().Code = i % 12;
    form.show();
    form.CommandButton(5)->click();
    EXPECT_EQ(form.Route.Count(), 200);
    for (int i = 0; i < TFormEDMoveRoute::kButtonCount; ++i)
        EXPECT_FALSE(form.CommandButton(i)->isEnabled()) << i;
    // Calling PressButton directly at the limit still adds nothing.
    form.PressButton(0);
    EXPECT_EQ(form.Route.Count(), 200);
    // Paste respects the limit too.
    form.RouteList()->setCurrentRow(0);
    form.CopyCommand();
    form.PasteCommand();
    EXPECT_EQ(form.Route.Count(), 200);
    // Deleting one command drops below the limit and enables every button again.
    form.DeleteCommand();
    EXPECT_EQ(form.Route.Count(), 199);
    for (int i = 0; i < TFormEDMoveRoute::kButtonCount; ++i)
        EXPECT_TRUE(form.CommandButton(i)->isEnabled()) << i;
    form.ButtonClear()->click();
    EXPECT_EQ(rows(form), QStringList({"<>"}));
}

TEST(EDMoveRoute, CommandsTravelThroughTheClipboardAndMalformedBlocksPasteNothing)
{
    evCmdApp();
    TFreshMemory memory;
    TFormEDMoveRoute form;
    TVudMoveRouteItem sound;
    sound.Code = mrPlaySound;
    sound.SoundName = "Campana";
    sound.Volume = 80;
    sound.Tempo = 120;
    sound.Balance = 30;
    TVudMoveRouteItem on;
    on.Code = mrSwitchOn;
    on.Value = 17;
    form.Route.Commands = {sound, on};
    form.show();
    // A sound row shows its name and a switch row its four-digit ID and state.
    EXPECT_EQ(rows(form), QStringList({"<>Sonido:Campana", "Interruptor[0017]:Activado", "<>"}));
    for (int row : {0, 1}) {
        form.RouteList()->setCurrentRow(row);
        form.CopyCommand();
        // The first two bytes, low byte first, hold the block's size minus 4: a block of 9 bytes
        // has 5 there.
        const std::vector<uint8_t> block = ClipboardBlock(CF_MOVEROUTE);
        ASSERT_GE(block.size(), 5u);
        EXPECT_EQ(block[0] | block[1] << 8, int(block.size() - 4));
        // Paste on the closing row appends the command.
        form.RouteList()->setCurrentRow(form.RouteList()->count() - 1);
        form.PasteCommand();
    }
    ASSERT_EQ(form.Route.Count(), 4);
    // The pasted copies match the originals in every field, through the item's equality operator.
    EXPECT_EQ(form.Route.Commands[2], sound);
    EXPECT_EQ(form.Route.Commands[3], on);
    // Cut takes the row away and pastes back where the cursor is.
    form.RouteList()->setCurrentRow(0);
    // Cut removes row 0, and the paste puts it back at the cursor, still on row 0.
    form.CutCommand();
    EXPECT_EQ(form.Route.Count(), 3);
    form.PasteCommand();
    EXPECT_EQ(form.Route.Commands[0], sound);

    const std::vector<uint8_t> good = ClipboardBlock(CF_MOVEROUTE);
    // longer has one byte beyond its count. cut loses its last byte and its count drops by one, so
    // count and length agree but the command is truncated.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    cut[0] = uint8_t(cut[0] - 1);
    // None of these blocks may add a command, so the list keeps the route's rows plus the closing
    // row.
    const std::pair<const char*, std::vector<uint8_t>> blocks[] = {
        {"count beyond the block", {9, 0, 0, 0, 1}},
        {"count short of the block", longer},
        {"truncated command", cut},
        {"unknown code", {1, 0, 0, 0, 99}},
        {"two commands", {2, 0, 0, 0, 1, 2}},
        {"random", {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"empty", {}},
    };
    for (const auto& [name, block] : blocks) {
        SCOPED_TRACE(name);
        SetClipboardBlock(CF_MOVEROUTE, block);
        const int before = form.Route.Count();
        form.PasteCommand();
        EXPECT_EQ(form.Route.Count(), before);
        EXPECT_EQ(form.RouteList()->count(), before + 1);
    }
}

TEST(EDMoveRoute, SwitchCommandsNeedAChosenSwitch)
{
    evCmdApp();
    TFreshMemory memory;
    TVudDataBase db;
    db.Reset();
    // Only switch 4 has a name; the chooser still lists switches 1 to 5.
    for (int id = 1; id <= 5; ++id)
        db.Switches().Obtain(id)->Name = id == 4 ? "puerta" : "";
    TFormEDMoveRoute form;
    form.Context.DataBase = &db;
    form.show();
    {
        // Cancelling the chooser adds no switch command.
        TModalWatcher cancel([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        form.PressButton(buttonOf(mrSwitchOn));
    }
    EXPECT_EQ(form.Route.Count(), 0);
    TModalWatcher choose([](QWidget* w) {
        auto* chooser = qobject_cast<TFormSelSwitch*>(w);
        ASSERT_NE(chooser, nullptr);
        // Row 3 is switch 4.
        chooser->DataList()->setCurrentRow(3);
        chooser->ButtonOk()->click();
    });
    form.PressButton(buttonOf(mrSwitchOff));
    ASSERT_EQ(form.Route.Count(), 1);
    EXPECT_EQ(form.Route.Commands[0].Value, 4);
    EXPECT_EQ(rows(form).first(), QStringLiteral("Interruptor[0004]:Desactivado"));
    // The chosen switch is remembered for the next time the chooser opens.
    EXPECT_EQ(Remembered().Int(kSetMoveRouteCode, "switch", 1), 4);
}

// The move command's dialog is the route editor in command mode: its line holds target,
// frequency, flags and the encoded route; targets are the map's events by their names.
TEST(EDMoveRoute, TheMoveCommandOpensTheEditorInCommandMode)
{
    evCmdApp();
    TFreshMemory memory;
    TVudMapTree tree;
    TVudMap map;
    map.ID = 1;
    map.Events.Obtain(2)->Name = "Guardia";
    map.Events.Obtain(7)->Name = "Viejo";
    TVudEventItem working;
    working.Name = "Nuevo";
    QWidget owner;
    // The chooser source knows the edited event as ID 7 and uses its working copy, whose name
    // differs from the map's "Viejo".
    TEvCmdChooserSource source(&owner, TEvCmdChooserSource::TChooser::Map,
                               {7, &working, &tree, &map});
    TVudMoveRoute route;
    route.AddCommand().Code = 3;
    TVudEventScriptLine line(ccMoveRoute, 2);
    // Target 2 and frequency 5 go into the line, and come back as Param(0) and Param(1).
    PutMoveRouteInLine(line, 2, 5, route);
    TVudEventScriptList given;
    given.Add(line);

    QStringList targets;
    std::optional<TVudEventScriptList> edited;
    {
        TModalWatcher watcher([&](QWidget* w) {
            auto* form = qobject_cast<TFormEDMoveRoute*>(w);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Movimiento del Personaje"));
            for (int i = 0; i < form->TargetList()->count(); ++i)
                targets << form->TargetList()->itemText(i);
            EXPECT_EQ(form->TargetList()->currentText(), QStringLiteral("Guardia"));
            // The one stored command plus the closing row.
            EXPECT_EQ(form->RouteList()->count(), 2);
            // Index 6 is the last entry: the four fixed targets, "Este Evento", then the map's
            // events in ID order, with event 7 shown by its working name.
            form->TargetList()->setCurrentIndex(6); // the edited event, by its working name
            // Button 0 adds code 0 after the stored command, since the cursor starts on the
            // closing row.
            form->PressButton(0);
            form->ButtonOkClick();
        });
        edited = source.EditCommand(given);
    }
    ASSERT_TRUE(edited);
    EXPECT_EQ(targets,
              QStringList({"Héroe", "Barca", "Navío", "Nave", "Este Evento", "Guardia", "Nuevo"}));
    ASSERT_EQ(edited->Count(), 1);
    const TVudEventScriptLine& out = *edited->Line(0);
    EXPECT_EQ(out.Code, ccMoveRoute);
    // The target becomes the chosen event's ID, 7, and the frequency stays 5.
    EXPECT_EQ(out.Param(0), 7);
    EXPECT_EQ(out.Param(1), 5);
    TVudMoveRoute back;
    GetMoveRouteFromLine(out, back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Commands[0].Code, 3);
    EXPECT_EQ(back.Commands[1].Code, 0);
    // Target and frequency are remembered for the next opening.
    EXPECT_EQ(Remembered().Int(kSetMoveRouteCode, "target", 0), 7);
    EXPECT_EQ(Remembered().Int(kSetMoveRouteCode, "frequency", 0), 5);

    // A target no longer on the map opens as the hero.
    map.Events.Delete(2);
    TModalWatcher second([](QWidget* w) {
        auto* form = qobject_cast<TFormEDMoveRoute*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->TargetList()->currentText(), QStringLiteral("Héroe"));
        form->reject();
    });
    EXPECT_FALSE(source.EditCommand(given));
}

} // namespace
