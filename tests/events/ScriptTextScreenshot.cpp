// Not a test: a script edited as text, with one error marked, saved as a picture (run under
// Xvfb):
//   scripttext_screenshot <output folder>
#include <QTextCursor>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EventCode.h"
#include "ScreenshotRun.h"
#include "ScriptText.h"
#include "ScriptTextDialog.h"

int main(int argc, char** argv)
{
    TScreenshotRun run(argc, argv);

    TVudDataBase db;
    db.Reset();
    db.Switches().Obtain(3)->Name = "Habl\xF3 con el alcalde";
    db.Items().Obtain(1)->Name = "Llave de hierro";
    TVudEventScriptList script;
    script.Lines = {
        {ccIf, 0, "", {0, 3, 0, 0, 0, 1}},
        {ccMessage, 1,
         "\xBF"
         "Abres el cofre?"},
        {ccChoices, 1, "S\xED/No", {2}},
        {ccChoiceBranch, 1, "S\xED", {0}},
        {ccItems, 2, "", {0, 0, 1, 0, 1}},
        {ccBlockEnd, 2},
        {ccChoiceBranch, 1, "No", {1}},
        {ccBlockEnd, 2},
        {ccChoicesEnd, 1},
        {ccBlockEnd, 1},
        {ccElse, 0},
        {ccComment, 1, "La puerta sigue cerrada"},
        {ccBlockEnd, 1},
        {ccIfEnd, 0},
        {30000, 0, "?", {4, -2}},
        {ccEnd, 0},
    };
    TEventScriptConverter names;
    names.DataBase = &db;
    std::string text = ScriptToText(script, &names);
    // The author mistypes a word: the line is marked and "Aceptar" is off.
    text.replace(text.find("  message"), 9, "  mesage");

    TScriptTextDialog dialog(QString::fromStdString(text), TPasteFilter::MapEvent);
    dialog.resize(820, 440);
    return run.SaveActive(dialog, QStringLiteral("script-as-text.png"), 5) ? 0 : 1;
}
