// Not a test: the event editor with a two-page event and the move route editor, with the
// generated run-time package, saved as pictures (run under Xvfb):
//   edevent_screenshot <output folder>
#include <QFile>
#include <QTabBar>

#include "CommandCodes.h"
#include "DataBase.h"
#include "ED_Event.h"
#include "ED_MoveRoute.h"
#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ScreenshotRun.h"

// Builds the database, map, chip set and editor state in memory, saves three pictures through
// TScreenshotRun, and returns 0 only when every SaveActive call succeeded, 1 otherwise.
int main(int argc, char** argv)
{
    TScreenshotRun run(argc, argv);

    TVudDataBase db;
    db.Reset();
    db.Switches().Obtain(3)->Name = "Habl\xF3 con el alcalde";
    db.Items().Obtain(1)->Name = "Llave de hierro";
    db.Players().Obtain(1)->Name = "Alex";
    TVudMapTree tree;
    TVudMap map;
    map.ID = 1;
    map.Resize(20, 15);
    TVudChipSetGraphic chipSet;
    chipSet.LoadChipSetFile(
        QFile::encodeName(QStringLiteral(TF_PROGRAM_DIR "/RTP/ChipSet/Pueblo.png")).toStdString(),
        "Pueblo");

    TFormEDEvent editor;
    editor.DataBase = &db;
    editor.MapTree = &tree;
    editor.Map = &map;
    editor.ChipSet = &chipSet;
    editor.EventID = 12;
    editor.Event.ID = 12;
    editor.Event.Name = "Alcalde";
    // Pages.At(0) is read without adding a page, so a new event already holds its first page, as
    // the editor tests also expect from a fresh form.
    TVudEventPageItem& first = *editor.Event.Pages.At(0);
    first.CharSetName = "Aldeanos";
    first.CharSetIndex = 2;
    first.Priority = 1;
    first.MoveType = 1;
    auto& script = first.Script.Lines;
    // The three lines go in at the front of the page's script, ahead of whatever it already holds,
    // so the picture lists them in this order.
    script.insert(script.begin(), {{ccMessage, 0,
                                    "\xA1"
                                    "Bienvenido a Villarroble, viajero!"},
                                   {20110, 0, "Habla con el herrero antes de partir."},
                                   {10210, 0, "", {0, 3, 3, 0}}});
    // Obtain(2) adds page 2, which becomes the editor's second tab.
    TVudEventPageItem& second = *editor.Event.Pages.Obtain(2);
    // Two condition flags are set but only SwitchAID is given a value; switch 3 is the one named
    // in the database above.
    second.Condition.Flags = TVudEventCondition::cfSwitchA | TVudEventCondition::cfItem;
    second.Condition.SwitchAID = 3;
    second.CharSetName = "Aldeanos";
    second.CharSetIndex = 2;
    second.Direction = 1;
    second.Priority = 1;
    second.Script.Lines.insert(second.Script.Lines.begin(),
                               TVudEventScriptLine(ccMessage, 0, "Buen viaje, Alex."));
    bool ok = run.SaveActive(editor, QStringLiteral("event-editor.png"), 5);
    // The tab moves only after the first picture is taken, so the second picture shows page 2 and
    // its conditions.
    editor.Tabs()->setCurrentIndex(1);
    // The &= keeps ok false once any save has failed.
    ok &= run.SaveActive(editor, QStringLiteral("event-editor-page2.png"), 5);

    TFormEDMoveRoute route;
    route.PageMode = true;
    // Each code becomes one plain command appended through AddCommand, in this order.
    for (int code : {0, 0, 1, 23, 2, 2, 3, 14})
        route.Route.AddCommand().Code = code;
    TVudMoveRouteItem on;
    on.Code = mrSwitchOn;
    on.Value = 3;
    // The switch command is pushed whole because it needs its Value, which points at the same
    // switch 3 used by page 2's condition.
    route.Route.Commands.push_back(on);
    ok &= run.SaveActive(route, QStringLiteral("move-route-editor.png"), 5);
    // Hides the event editor before the program exits.
    editor.hide();
    return ok ? 0 : 1;
}
