// Not a test: the map tree view on a small project with maps and areas, and the place chooser,
// saved as pictures (run under Xvfb): maptree_screenshot <output folder>.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapSetPlace.h"
#include "MapTreeView.h"
#include "Settings.h"
#include "TextCodec.h"

namespace {

struct TNode {
    int ID, ParentID;
    uint8_t Kind;
    const char* Name;
};

void makeProject(const TProjectFolders& folders)
{
    // Three top-level maps, sub-maps nested three deep under the first, and areas under two maps.
    // The picture therefore shows nesting and both node kinds.
    const TNode nodes[] = {
        {1, 0, ntMap, "Pueblo de Arena"}, {2, 1, ntMap, "Posada"},   {3, 2, ntMap, "Sótano"},
        {4, 1, ntArea, "Mercado"},        {5, 1, ntMap, "Herrería"}, {6, 0, ntMap, "Bosque Viejo"},
        {7, 6, ntArea, "Claro"},          {8, 6, ntArea, "Río"},     {9, 0, ntMap, "Castillo"},
        {10, 9, ntMap, "Torre"},
    };
    TVudMapTree tree;
    tree.Folders = folders;
    TVudMapTreeItem* root = tree.AddMap(0, 0);
    // Expanding the root makes the top-level maps visible in the picture.
    root->Expanded = 1;
    for (const TNode& n : nodes) {
        TVudMapTreeItem* node = tree.AddMap(n.ParentID, n.ID);
        node->NodeType = n.Kind;
        node->Name = ToCp1252(QString::fromUtf8(n.Name));
        // Every node is expanded except Castillo (ID 9), so the picture also shows one collapsed
        // node, with Torre hidden under it.
        node->Expanded = n.ID != 9;
        if (n.Kind == ntArea) {
            // Only the right and bottom edges are set; the left and top keep the values AddMap
            // gave them.
            node->AreaRect[2] = 6, node->AreaRect[3] = 5;
            continue;
        }
        TVudMap map;
        map.Clear();
        for (int y = 0; y < map.Height; ++y)
            for (int x = 0; x < map.Width; ++x)
                map.SetCell(0, x, y, uint16_t(5000 + (x + y + n.ID) % 6));
        map.SaveToProject(folders, n.ID);
    }
    // The current entry is the Mercado area, so the view opens on an area and loads its map,
    // Pueblo de Arena.
    tree.ActiveMapID = 4;
    tree.SaveToFile();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? argv[1] : QDir::currentPath();
    // A neutral folder: the pictures must not show the machine they were made on.
    QTemporaryDir dir(QStringLiteral("/tmp/Taleforge-XXXXXX"));
    const QString project = dir.path() + "/Project";
    QDir().mkpath(project);
    QDir().mkpath(dir.path() + "/TF_WORK");
    SetCurrentProjectFolder(project);
    const TProjectFolders folders{
        project.toStdString(), (dir.path() + "/TF_WORK").toStdString(), {}};
    WriteGameTitle(project, QString::fromUtf8("La Leyenda del Desierto"));
    makeProject(folders);

    TVudMapTree tree;
    tree.Folders = folders;
    TVudMap map;
    TFormMapTree view;
    view.SetMapTree(&tree);
    view.SetMap(&map);
    view.resize(240, 300);
    view.LoadMapTree();
    view.show();
    TFormMapSetPlace chooser;
    chooser.MapTree = &tree;
    chooser.MapID = 1;
    chooser.Cell = {4, 3};
    // The chooser lists areas too, which it does not by default.
    chooser.ShowAreas = true;
    int status = 0;
    // The first 300 ms lets the view lay out and paint before the chooser shows. The second lets
    // the chooser paint before both windows are grabbed. If either save fails, status becomes 1.
    QTimer::singleShot(300, [&] {
        chooser.show();
        QTimer::singleShot(300, [&] {
            if (!view.grab().save(out + "/maptree.png") ||
                !chooser.grab().save(out + "/mapsetplace.png"))
                status = 1;
            chooser.hide();
            // Quitting the loop lets app.exec() return, so main can report and exit.
            app.quit();
        });
    });
    app.exec();
    std::printf("%s\n", status ? "failed" : "saved");
    // The process exits with 0 only when both pictures were written.
    return status;
}
