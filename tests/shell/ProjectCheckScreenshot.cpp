// Picture for docs/screenshots: "Comprobar proyecto" on a small project with one problem of
// several kinds. Usage (under Xvfb): projectcheck_screenshot <output folder>
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ProjectCheckDialog.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: projectcheck_screenshot CARPETA\n");
        return 1;
    }
    TVudDataBase db;
    db.Reset();
    db.Switches().Obtain(3)->Name = "Puerta abierta";
    db.Variables().Obtain(2)->Name = "Monedas";
    TVudCommonEventItem* lost = db.CommonEvents().Obtain(2);
    lost->Name = "Fuegos";
    lost->Script.Lines = {{10110, 0,
                           "\xA1"
                           "Bum!"},
                          {0, 0}};
    TVudMapTree tree;
    tree.ClearTree();
    tree.AddMap(0, 0)->Name = "Juego";
    for (int id : {1, 2}) {
        TVudMapTreeItem* node = tree.AddMap(0, id);
        node->Name = id == 1 ? "Pueblo" : "Cueva";
        node->NodeType = ntMap;
    }
    tree.StartPosition.PartyMapID = 1;
    TVudMap town;
    town.Clear();
    town.ID = 1;
    TVudEventItem* door = town.Events.Obtain(1);
    door->Name = "Puerta";
    door->Pages.ItemByID(1)->Script.Lines = {
        {12010, 0, "", {0, 3, 0, 0, 0, 0}},             // switch 3 asked, never changed
        {10320, 1, "", {0, 0, 57, 0, 1}},               // item 57 does not exist
        {10810, 1, "", {9, 4, 4}},                      // map 9 does not exist
        {11110, 1, "Cartel", {1, 0, 160, 120, 0, 100}}, // no such picture
        {10220, 1, "", {0, 2, 2, 1, 0, 5}},             // variable 2 changed, never asked
        {12330, 1, "", {1, 8, 1}},                      // event 8 is not on this map
        {10, 1},
        {22011, 0},
        {0, 0},
    };
    TFormProjectCheck dialog({&db, &tree, &town});
    dialog.show();
    if (!dialog.Check())
        return 1;
    dialog.Problems()->setCurrentItem(dialog.Problems()->topLevelItem(0));
    QApplication::processEvents();
    const QString file =
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("project-check.png"));
    if (!dialog.grab().save(file))
        return 1;
    std::printf("%s\n", qPrintable(file));
    return 0;
}
