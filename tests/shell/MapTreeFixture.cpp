/*
 * Sets up the shared map tree test fixture: one QApplication for the process, and a temporary
 * directory with a Project folder and a TF_WORK scratch folder. Project is registered as the
 * current project folder, and the game title is written into it. MakeProject writes a tree file
 * and one map file per map through the folders that SetUp stored in Tree.Folders, so SetUp must
 * come first. OpenView wires a view to the fixture's tree, map and database. The path and byte
 * helpers let tests compare what lands in each folder.
 */
#include "MapTreeFixture.h"

#include <QStandardPaths>
#include <fstream>
#include <iterator>

#include "Settings.h"

namespace fs = std::filesystem;

// Creates the application on the first call and never deletes it, so every test in the process
// shares it. argc and argv are static because QApplication keeps referring to them for as long as
// it lives.
QApplication& MapTreeApp()
{
    static int argc = 1;
    static char name[] = "test_maptree";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void MapTreeTest::SetUp()
{
    MapTreeApp();
    // Qt's test mode sends QStandardPaths to test locations, so settings written during tests stay
    // apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // ASSERT_TRUE ends SetUp here if the temporary directory could not be made. The paths below
    // are then never set.
    ASSERT_TRUE(Dir.isValid());
    Project = fs::path(Dir.path().toStdString()) / "Project";
    Scratch = fs::path(Dir.path().toStdString()) / "TF_WORK";
    fs::create_directories(Project);
    fs::create_directories(Scratch);
    SetCurrentProjectFolder(QString::fromStdString(Project.string()));
    Tree.Folders = {Project, Scratch, {}};
    // The loaded tree renames its root to this title, and the tests check for "La Leyenda".
    WriteGameTitle(QString::fromStdString(Project.string()), QString::fromUtf8("La Leyenda"));
}

void MapTreeTest::TearDown()
{
    // Destroys the view, which holds pointers to Tree, Map and DataBase, while the project folder
    // is still set.
    View.reset();
    SetCurrentProjectFolder(QString());
}

void MapTreeTest::MakeProject(const std::vector<TNodeSpec>& nodes, bool withRoot)
{
    TVudMapTree tree;
    tree.Folders = Tree.Folders;
    // The root gets ID 0 under parent 0. Leaving it out, with withRoot false, produces the tree
    // file that LoadMapTree refuses.
    if (withRoot) {
        TVudMapTreeItem* root = tree.AddMap(0, 0);
        root->NodeType = ntRoot;
        root->Name = "Juego";
    }
    for (const TNodeSpec& n : nodes) {
        TVudMapTreeItem* node = tree.AddMap(n.ParentID, n.ID);
        node->NodeType = n.Kind;
        node->Name = n.Name;
        node->Expanded = 1;
        if (n.Kind == ntArea) {
            // Areas cover cells 2..8 by 3..9 and get no map file. The area-centring test works out
            // its scroll from these numbers.
            node->AreaRect[0] = 2, node->AreaRect[1] = 3, node->AreaRect[2] = 8,
            node->AreaRect[3] = 9;
            continue;
        }
        TVudMap map;
        map.Clear();
        // Every map's lower cell (0,0) holds 5000 + ID, so map 3 holds 5003, and a test can tell
        // which file was loaded.
        map.SetCell(0, 0, 0, uint16_t(5000 + n.ID));
        map.SaveToProject(tree.Folders, n.ID);
    }
    // The first spec's node becomes current, so OpenView selects it on load. With no nodes it is
    // 0, the root.
    tree.ActiveMapID = nodes.empty() ? 0 : nodes.front().ID;
    tree.SaveToFile();
}

void MapTreeTest::OpenView()
{
    View = std::make_unique<TFormMapTree>();
    View->SetMapTree(&Tree);
    View->SetMap(&Map);
    View->SetDataBase(&DataBase);
    // The area test centres against half this picture, 160 by 120 pixels.
    View->SetPictureSize(QSize(320, 240));
    // Counts every MapSelected; loading alone emits one.
    QObject::connect(View.get(), &TFormMapTree::MapSelected, [this] { ++Selections; });
    View->LoadMapTree();
}

fs::path MapTreeTest::ProjectFile(int id) const
{
    return Project / MapFileName(id);
}

fs::path MapTreeTest::WorkFile(int id) const
{
    return Scratch / MapFileName(id);
}

std::vector<uint8_t> MapTreeTest::FileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file. If it cannot be opened, the stream fails at once and the vector is
    // empty.
    return {std::istreambuf_iterator<char>(in), {}};
}
