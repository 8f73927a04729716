// Picture for docs/screenshots: "Buscar en el Proyecto" with its results, the matches highlighted,
// and the preview of a replace. Usage (under Xvfb): projectfind_screenshot <output folder>
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ProjectFindDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdio>

// Builds a small project in memory, runs a whole-word search and saves two pictures into the given
// folder: the results with the first row selected, then the replace preview. It returns 1 on a
// missing argument, a failed search or a failed save.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: projectfind_screenshot CARPETA\n");
        return 1;
    }
    TVudDataBase db;
    db.Reset();
    db.Items().Obtain(3)->Name = "Llave vieja";
    TVudCommonEventItem* common = db.CommonEvents().Obtain(2);
    common->Name = "Cerrojo";
    common->Script.Lines = {{12410, 0, "Comprueba si el grupo lleva la llave"}, {0, 0}};
    TVudMapTree tree;
    tree.ClearTree();
    tree.AddMap(0, 0)->Name = "Juego";
    TVudMapTreeItem* node = tree.AddMap(0, 1);
    node->Name = "Pueblo";
    node->NodeType = ntMap;
    TVudMap town;
    town.Clear();
    town.ID = 1;
    TVudEventItem* old = town.Events.Obtain(1);
    old->Name = "Anciano";
    // The page's lines carry the search word several times, over different line kinds, so the
    // pictures show more than one match.
    old->Pages.ItemByID(1)->Script.Lines = {
        {10110, 0, "La llave del s\xF3tano la tiene"},
        {20110, 0, "el herrero. \xBFLa llave? S\xED, esa."},
        {10140, 0, "Pedir la llave/Irse", {0}},
        {20140, 0, "Pedir la llave", {0}},
        {10, 1},
        {20140, 0, "Irse", {1}},
        {10, 1},
        {20141, 0},
        {0, 0},
    };
    TFormProjectFind dialog({&db, &tree, &town});
    dialog.show();
    dialog.EditFind()->setText(QStringLiteral("llave"));
    dialog.findChild<QCheckBox*>(QStringLiteral("CheckWholeWord"))->setChecked(true);
    dialog.EditReplace()->setText(QStringLiteral("llave de hierro"));
    if (!dialog.Find())
        return 1;
    dialog.Results()->setCurrentItem(dialog.Results()->topLevelItem(0));
    // Lets the selection and its highlight paint before grab takes the picture.
    QApplication::processEvents();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!dialog.grab().save(out.filePath(QStringLiteral("project-find.png"))))
        return 1;
    // The preview uses the replace text set above, and is grabbed after the first picture so both
    // states are saved.
    dialog.PreviewReplace();
    QApplication::processEvents();
    if (!dialog.grab().save(out.filePath(QStringLiteral("project-find-replace.png"))))
        return 1;
    // Prints the folder so a calling script can find both pictures.
    std::printf("%s\n", qPrintable(out.absolutePath()));
    return 0;
}
