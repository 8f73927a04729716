/*
 * Builds a small saved project in a test folder and runs the real tfdata find command on it,
 * checking the rows it prints, what each option and pattern form selects, and which arguments it
 * refuses. makeProject writes a database, a map tree and map 1, and each test calls it before
 * running the program. Each printed row is tab-separated: the place, the script line number (0 for
 * a name), the text as shown, and the match as offset+length. The Windows-1252 bytes written into
 * the project come back as UTF-8 in the expected rows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicFile.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// A saved project with "lirio" in a message, a choice, a common event, a map's and a record's
// name, and "Delirio" as a near miss.
fs::path makeProject(const fs::path& dir)
{
    // Everything goes under a "Proyecto" subfolder, which is the path handed to the command.
    const fs::path project = dir / "Proyecto";
    fs::create_directories(project);
    TVudDataBase db;
    db.Reset();
    db.Items().Obtain(3)->Name = "Lirio seco";
    db.Variables().Obtain(2)->Name = "Delirio";
    TVudCommonEventItem* common = db.CommonEvents().Obtain(1);
    common->Name = "Jard\xEDn";
    // A code 12410 line, which find shows as "<>Anotación:…", followed by the {0, 0} line that
    // ends the script.
    common->Script.Lines = {{12410, 0, "Un lirio en el \xE1rbol"}, {0, 0}};
    TWriter w;
    db.SaveImage(w);
    SaveFileAtomic(project / TVudDataBase::FileName, w.Buf);

    TVudMapTree tree;
    tree.ClearTree();
    // The root node 0 is "Juego" and map 1 sits under it. Rows for map 1 are labelled with this
    // tree name, "Valle del Lirio".
    tree.AddMap(0, 0)->Name = "Juego";
    TVudMapTreeItem* node = tree.AddMap(0, 1);
    node->Name = "Valle del Lirio";
    node->NodeType = ntMap;
    TWriter t;
    tree.SaveTreeToStream(t);
    SaveFileAtomic(project / kMapTreeFileName, t.Buf);

    TVudMap map;
    map.Clear();
    TVudEventItem* event = map.Events.Obtain(2);
    event->Name = "Viejo";
    // Only the 10110 message and the 10140 choice line show up in the expected rows. The 20140
    // branch lines, one of which also holds "Coger lirio", produce none.
    event->Pages.ItemByID(1)->Script.Lines = {
        {10110, 0, "El lirio crece."},
        {10140, 0, "S\xED/Coger lirio", {0}},
        {20140, 0, "S\xED", {0}},
        {10, 1},
        {20140, 0, "Coger lirio", {1}},
        {10, 1},
        {20141, 0},
        {0, 0},
    };
    // The file is saved under map ID 1's file name, which is how its event rows get "Mapa 0001"
    // and the tree name.
    SaveFileAtomic(project / MapFileName(1), map.SaveToFileBytes());
    return project;
}

TEST(TfDataFind, PrintsOneRowPerTextWithWhereTheMatchIs)
{
    const fs::path dir = ToolTestDir("tfdata-find-");
    const fs::path project = makeProject(dir);
    const TToolRun r = RunTfData(dir, "find '" + project.string() + "' lirio --word");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The offsets count characters, not bytes. "<>Elecciones:" is 13, plus "Sí/" (3) and "Coger "
    // (6), gives 22. "<>Anotación:" (12) plus "Un " gives 15. "lirio" also matches "Lirio" because
    // case is ignored by default, and with --word "Delirio" gives no row.
    EXPECT_EQ(r.out, "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1\t1\t"
                     "<>Mensaje:El lirio crece.\t13+5\n"
                     "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1\t2\t"
                     "<>Elecciones:Sí/Coger lirio\t22+5\n"
                     "Mapa 0001\t0\tValle del Lirio\t10+5\n"
                     "Items 0003\t0\tLirio seco\t0+5\n"
                     "Evento común 0001:Jardín\t1\t<>Anotación:Un lirio en el árbol\t15+5\n");
}

TEST(TfDataFind, OptionsAndPatterns)
{
    const fs::path dir = ToolTestDir("tfdata-find-");
    const std::string project = "'" + makeProject(dir).string() + "'";
    // Each case lists only the first column of the rows it expects, in output order.
    const struct {
        std::string Args;
        std::vector<std::string> Places; // the first column of each row
    } cases[] = {
        {"Lirio --case", {"Mapa 0001", "Items 0003"}},
        {"lirio --map 1",
         {"Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1",
          "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1"}},
        {"'^(un|el) lirio' --regex",
         {"Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1", "Evento común 0001:Jardín"}},
        {"'\xC3\x81RBOL'", {"Evento común 0001:Jardín"}},
        {"delirio", {"Variables 0002"}},
        {"nada", {}},
    };
    // "Lirio --case" keeps only the capitalised texts. "--map 1" keeps map 1's event rows but
    // drops its name row and every database row. "^" anchors at the start of the text, not at the
    // "<>Mensaje:" label. The UTF-8 "ÁRBOL" still matches "árbol". "nada" prints nothing and still
    // exits with 0.
    for (const auto& c : cases) {
        const TToolRun r = RunTfData(dir, "find " + project + " " + c.Args);
        EXPECT_EQ(r.rc, 0) << c.Args << r.err;
        std::vector<std::string> places;
        // Splits the output at newlines and keeps each row up to its first tab. Every row is
        // expected to end in '\n'.
        for (size_t at = 0; at < r.out.size();) {
            const size_t end = r.out.find('\n', at);
            places.push_back(r.out.substr(at, r.out.find('\t', at) - at));
            at = end + 1;
        }
        EXPECT_EQ(places, c.Places) << c.Args;
    }
}

TEST(TfDataFind, RefusesBadPatternsAndArguments)
{
    const fs::path dir = ToolTestDir("tfdata-find-");
    const std::string project = "'" + makeProject(dir).string() + "'";
    // An unbalanced regex group is refused with exit code 1, nothing on standard output, and the
    // Spanish message on standard error.
    const TToolRun bad = RunTfData(dir, "find " + project + " '(lirio' --regex");
    EXPECT_EQ(bad.rc, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("La expresión regular no es válida"), std::string::npos) << bad.err;
    // In order: no project, no text, an empty text, two texts, --map with no value, map 0, an
    // unknown option, and a folder that does not exist.
    for (const std::string& args : std::vector<std::string>{
             "find", "find " + project, "find " + project + " ''", "find " + project + " a b",
             "find " + project + " a --map", "find " + project + " a --map 0",
             "find " + project + " a --nada", "find '" + (dir / "nada").string() + "' a"}) {
        const TToolRun r = RunTfData(dir, args);
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_NE(r.err.find("tfdata: "), std::string::npos) << args;
    }
    // A text that starts with "-" goes after "--".
    const TToolRun dash = RunTfData(dir, "find " + project + " -- -lirio");
    EXPECT_EQ(dash.rc, 0) << dash.err;
}

} // namespace
