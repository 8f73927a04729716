// Not a test: a script list with nested blocks and a selection, rendered from real command
// lines, saved as a picture, then again with two breakpoints (run under Xvfb):
//   events_screenshot <output folder>
#include <QApplication>
#include <QPixmap>

#include "CommandCodes.h"
#include "EventCode.h"
#include "LD_Event.h"
#include "ScriptListBox.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    using L = TVudEventScriptLine;
    const std::vector<L> script = {
        L(ccMessage, 0, "\xA1Hola, viajero!"),
        L(ccMessageMore, 0,
          "\xBF"
          "Buscas alojamiento?"),
        L(ccChoices, 0, "S\xED/No", {1}),
        L(ccChoiceBranch, 0, "S\xED", {0}),
        L(ccIf, 1, "", {0, 5, 0, 0, 0, 1}),
        L(ccMessage, 2, "Adelante."),
        L(ccWait, 2, "", {10}),
        L(ccBlockEnd, 2),
        L(ccElse, 1),
        L(ccSwitch, 2, "", {0, 5, 5, 0}),
        L(ccBlockEnd, 2),
        L(ccIfEnd, 1),
        L(ccBlockEnd, 1),
        L(ccChoiceBranch, 0, "No", {1}),
        L(ccMessage, 1, "Vuelve pronto."),
        L(ccBlockEnd, 1),
        L(ccChoicesEnd, 0),
        L(ccVariable, 0, "", {0, 3, 3, 1, 0, 1, 0}),
        L(ccEnd, 0),
    };
    TEventScriptConverter names;
    std::vector<std::string> texts;
    for (const L& l : script)
        texts.push_back(names.GetLineText(l));
    TScriptListBox box;
    box.resize(420, 16 * box.RowHeight() + 2 * box.frameWidth());
    box.Model().Refill(texts);
    box.RowsChanged();
    box.show();
    box.activateWindow();
    box.setFocus();
    box.Model().SetItemIndex(4); // the inner branch, with its else and its end
    box.RowsChanged();
    app.processEvents();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!box.grab().save(folder + QStringLiteral("/events-script-list.png")))
        return 1;
    // Breakpoints on the message inside the branch and on the variable line.
    box.ToggleMark(5);
    box.ToggleMark(17);
    app.processEvents();
    return box.grab().save(folder + QStringLiteral("/script-list-breakpoints.png")) ? 0 : 1;
}
