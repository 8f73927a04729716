// The database window's steps without any widget: the records one apply changed, undone and
// redone over a project folder, in memory and in the database file; a file changed outside
// refusing the undo; the step's name after what changed.
#include "DataBaseStep.h"
#include "DataBase.h"
#include "Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a new project in a per-process temporary folder, holding three heroes, two items
// and a title written to the project folder, and every refusal the project reports is gathered for
// the assertions.
class DataBaseStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart, and removing the tree first clears whatever an
        // earlier run with the same id left behind.
        Root = fs::temp_directory_path() / ("tf-dbstep-" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root / "proj");
        fs::create_directories(Root / "work");
        Project.SetFolders({Root / "proj", Root / "work", {}});
        TVudDataBase& db = Project.DataBase();
        db.Reset();
        const char* heroes[] = {"Darío", "Elena", "Tomás"};
        // Hero id gets curve 0 at level L equal to 100 + L·id, so hero 1 at level 10 holds 110,
        // the value the first test checks once everything is undone.
        for (int id = 1; id <= 3; ++id) {
            TVudPlayerItem* hero = db.Players().Obtain(id);
            hero->Name = heroes[id - 1];
            for (int level = 1; level <= 50; ++level)
                hero->SetCurve(0, level, 100 + level * id);
        }
        db.Items().Obtain(1)->Name = "Poción";
        db.Items().Obtain(2)->Name = "Éter";
        db.System().TitleName = "Titulo";
        // The records are written before the project notes the file, so the file the project knows
        // is the one the fixture saved.
        db.SaveToProject(Root / "proj");
        Project.NoteFile(file());
        Project.Refused.Connect([this](const std::string& why) { Refusals.push_back(why); });
    }
    void TearDown() override { fs::remove_all(Root); }

    // The database file inside the project folder, the one every apply and undo writes.
    fs::path file() const { return Root / "proj" / TVudDataBase::FileName; }
    // What the database file holds now, record by record (its save count aside).
    TDataBaseImage onDisk() const
    {
        // A separate database read from the file, so the comparison is against what was written
        // and not against memory.
        TVudDataBase db;
        db.LoadFromFile(file());
        return TDataBaseImage::Of(db);
    }
    // One apply of the database window: the change, the file written, the step added.
    void apply(const std::function<void(TVudDataBase&)>& change)
    {
        // The applies object exists before the change and hears Applied only after the file is
        // written; the helper keeps that order for every apply.
        TDataBaseApplies applies(Project);
        const int steps = Project.History().UndoCount();
        change(Project.DataBase());
        Project.DataBase().SaveToProject(Root / "proj");
        applies.Applied();
        // An ASSERT in a void helper leaves only the helper, so a test calling apply goes on after
        // a failure here.
        ASSERT_EQ(Project.History().UndoCount(), steps + 1);
    }

    fs::path Root;
    TProject Project;
    std::vector<std::string> Refusals;
};

// One row of the first test: a label for the trace, the change to apply, and the text the undo
// menu must show.
struct TDataBaseCase {
    const char* Kind;
    std::function<void(TVudDataBase&)> Change;
    const char* Text;
};

TEST_F(DataBaseStepTest, EveryKindOfChangeUndoesAndRedoesInMemoryAndInTheFile)
{
    // The expected texts follow what changed: curves alone name the hero, a renamed hero is named
    // by the new name 'Elisa', an item by its name, and an add plus a delete across tables get the
    // general text.
    const TDataBaseCase cases[] = {
        {"a hero's curves",
         [](TVudDataBase& db) {
             for (int level = 1; level <= 50; ++level)
                 for (int curve = 0; curve < 6; ++curve)
                     db.Players().Find(1)->SetCurve(curve, level, 7 * level + curve);
         },
         "cambiar curvas de Darío"},
        {"a hero's name and curves",
         [](TVudDataBase& db) {
             db.Players().Find(2)->Name = "Elisa";
             db.Players().Find(2)->SetCurve(1, 10, 999);
         },
         "cambiar héroe 'Elisa'"},
        {"an item", [](TVudDataBase& db) { db.Items().Find(2)->Price = 250; },
         "cambiar objeto 'Éter'"},
        {"records added and deleted",
         [](TVudDataBase& db) {
             db.Items().Obtain(3)->Name = "Antídoto";
             db.Players().Delete(3);
         },
         "cambiar la base de datos"},
        {"the system record", [](TVudDataBase& db) { db.System().TitleName = "Portada"; },
         "cambiar sistema"},
        {"the vocabulary", [](TVudDataBase& db) { db.Vocabulary().Victory = "¡Ganaste!"; },
         "cambiar léxico"},
    };
    // The cases run one after another on the same database, so each case starts from the state the
    // previous one left.
    for (const TDataBaseCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TVudDataBase& db = Project.DataBase();
        const TDataBaseImage before = TDataBaseImage::Of(db);
        apply(c.Change);
        const TDataBaseImage after = TDataBaseImage::Of(db);
        EXPECT_EQ(Project.History().UndoText(), c.Text);

        // The undo must bring back the old records both in memory and in the file, and the redo
        // must bring back the new ones in both.
        ASSERT_TRUE(Project.Undo());
        EXPECT_TRUE(TDataBaseImage::Of(db) == before);
        EXPECT_TRUE(onDisk() == before);
        ASSERT_TRUE(Project.Redo());
        EXPECT_TRUE(TDataBaseImage::Of(db) == after);
        EXPECT_TRUE(onDisk() == after);
    }
    EXPECT_TRUE(Refusals.empty());

    // Interleaved, they go back in order to the first state.
    const int steps = Project.History().UndoCount();
    // Undoes all six steps in turn, until no undo is left.
    while (Project.Undo()) {
    }
    // Every undone step moves to the redo side, so the redo count equals the count of steps that
    // were undone.
    EXPECT_EQ(Project.History().RedoCount(), steps);
    // This is 110 from SetUp (100 + 10·1), not the 70 (7·10 + 0) that the first case wrote.
    EXPECT_EQ(Project.DataBase().Players().Find(1)->Curve(0, 10), 110);
    EXPECT_EQ(Project.DataBase().Players().Find(2)->Name, "Elena");
    // Hero 3, deleted by the fourth case, is back, and item 3, which that case added, is gone.
    EXPECT_TRUE(Project.DataBase().Players().Find(3));
    EXPECT_FALSE(Project.DataBase().Items().Find(3));
    EXPECT_EQ(Project.DataBase().System().TitleName, "Titulo");
    EXPECT_TRUE(onDisk() == TDataBaseImage::Of(Project.DataBase()));
}

TEST_F(DataBaseStepTest, TheSaveCountIsNoChangeAndIsKeptByTheUndo)
{
    TVudDataBase& db = Project.DataBase();
    const TDataBaseImage before = TDataBaseImage::Of(db);
    // A save only raises the save count, so comparing the images before and after it must give no
    // step.
    db.SaveToProject(Root / "proj");
    EXPECT_FALSE(MakeDataBaseStep(before, TDataBaseImage::Of(db), db));

    apply([](TVudDataBase& d) { d.System().TitleName = "Portada"; });
    // The count is read after the apply has written the file; the undo writes it once more.
    const int saves = db.System().SaveCount;
    ASSERT_TRUE(Project.Undo());
    // The undo writes the file as an apply does: the count goes on.
    EXPECT_EQ(db.System().SaveCount, saves + 1);
    EXPECT_EQ(db.System().TitleName, "Titulo");
}

TEST_F(DataBaseStepTest, ADatabaseFileChangedOutsideRefusesTheUndo)
{
    apply([](TVudDataBase& db) { db.Items().Find(1)->Price = 30; });
    {
        // Appending a byte makes the file differ from what the apply wrote, without going through
        // the project.
        std::ofstream out(file(), std::ios::binary | std::ios::app);
        out << "x";
    }
    // The size after the outside write; it must stay the same, which shows the refused undo did
    // not write the file.
    const auto outside = fs::file_size(file());
    EXPECT_FALSE(Project.Undo());
    ASSERT_EQ(Refusals.size(), 1u);
    // The message must name both the file and the refused step, whose text uses item 1's name.
    EXPECT_NE(Refusals[0].find("TFPLAY.ldb"), std::string::npos);
    EXPECT_NE(Refusals[0].find("cambiar objeto 'Poción'"), std::string::npos);
    EXPECT_EQ(Project.DataBase().Items().Find(1)->Price, 30);
    EXPECT_EQ(fs::file_size(file()), outside);
    // The refused step stays in the history.
    EXPECT_EQ(Project.History().UndoCount(), 1);
}

TEST_F(DataBaseStepTest, AFileThatCannotBeWrittenLeavesTheRecordsAndTheStep)
{
    apply([](TVudDataBase& db) { db.Items().Find(1)->Price = 30; });
    // The project's folder is a file now: the undo cannot write the database there.
    std::ofstream(Root / "blocked") << "x";
    Project.SetFolders({Root / "blocked", Root / "work", {}});
    EXPECT_FALSE(Project.Undo());
    EXPECT_EQ(Refusals.size(), 1u);
    EXPECT_EQ(Project.DataBase().Items().Find(1)->Price, 30);
    EXPECT_EQ(Project.History().UndoCount(), 1);
}

} // namespace
