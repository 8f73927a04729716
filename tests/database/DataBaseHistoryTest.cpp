// The database window's applies as steps of the project's history, through the real window.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "DataBaseStep.h"
#include "DataBaseTestKit.h"
#include "EDMonGroup.h"
#include "EDPlayer.h"
#include "EDPlayerGrowth.h"
#include "Project.h"

#include <algorithm>
#include <vector>

namespace {

// Reads the whole two-dimensional Curves array as one run of uint16_t from its first element, its
// length taken from the array's size in bytes.
std::vector<std::uint16_t> curvesOf(const TVudPlayerItem& hero)
{
    return {&hero.Curves[0][0], &hero.Curves[0][0] + sizeof hero.Curves / sizeof(std::uint16_t)};
}

} // namespace

TEST(DataBaseHistory, GeneratedCurvesAcceptedAreUndoneAndRedoneByteForByte)
{
    TDataBaseFixture f;
    f.DataBase.Players().Find(1)->Name = "Darío";
    f.Save();
    TProject project;
    project.SetFolders({f.Folder, f.Folder / "work", {}});
    TVudDataBase& db = project.DataBase();
    db.LoadFromProject(f.Folder);
    const std::vector<std::uint16_t> before = curvesOf(*db.Players().Find(1));
    // An image of the whole database, later compared with the file on disk to show that Undo
    // restores every record and not just the curves.
    const TDataBaseImage imageBefore = TDataBaseImage::Of(db);

    {
        // The form lives in this block so that it is destroyed, with every apply reported, before
        // the history is checked.
        TFormDataBase form(nullptr, db, f.Folder);
        TDataBaseApplies applies(project);
        // Each apply of the window is passed to applies, which records it as a step in the
        // project's history.
        form.Applied = [&applies] { applies.Applied(); };
        form.SelectTab(TFormDataBase::tabHeroes);
        form.show();
        auto* page = qobject_cast<TFormEDPlayer*>(form.Page());
        ASSERT_NE(page, nullptr);
        // Answers both modal dialogs: the curves dialog opens the generator, and the generator's
        // values 10 and 500 give an attack of 500 at level 50.
        TModalWatcher watcher([](QWidget* w) {
            if (auto* gen = qobject_cast<TFormEDPlayerParamGen*>(w)) {
                gen->SetValues(10, 500);
                gen->ModeSlider()->setValue(-2);
                gen->accept();
            } else if (auto* d = qobject_cast<TFormEDPlayerParameter*>(w)) {
                d->GenerateClick();
                d->accept();
            }
        });
        page->OpenCurves(cvAttack);
        EXPECT_EQ(db.Players().Find(1)->Curve(cvAttack, 50), 500);
        form.ButtonOkClick();
    }
    const std::vector<std::uint16_t> after = curvesOf(*db.Players().Find(1));
    ASSERT_NE(after, before);
    ASSERT_EQ(project.History().UndoCount(), 1);
    EXPECT_EQ(project.History().UndoText(), "cambiar curvas de Darío");

    ASSERT_TRUE(project.Undo());
    EXPECT_EQ(curvesOf(*db.Players().Find(1)), before);
    // Undo also writes the database back to the project folder, so the file read from disk must
    // match too.
    EXPECT_EQ(curvesOf(*f.OnDisk()->Players().Find(1)), before);
    EXPECT_TRUE(TDataBaseImage::Of(*f.OnDisk()) == imageBefore);
    ASSERT_TRUE(project.Redo());
    EXPECT_EQ(curvesOf(*db.Players().Find(1)), after);
    EXPECT_EQ(curvesOf(*f.OnDisk()->Players().Find(1)), after);
}

TEST(DataBaseHistory, AnApplyThatChangedNothingAddsNoStep)
{
    TDataBaseFixture f;
    TProject project;
    project.SetFolders({f.Folder, f.Folder / "work", {}});
    project.DataBase().LoadFromProject(f.Folder);
    TFormDataBase form(nullptr, project.DataBase(), f.Folder);
    TDataBaseApplies applies(project);
    form.Applied = [&applies] { applies.Applied(); };
    form.show();
    // Applying and then accepting with no edit must leave the history empty.
    form.ButtonApplyClick();
    form.ButtonOkClick();
    EXPECT_EQ(project.History().UndoCount(), 0);
}

TEST(DataBaseHistory, ATroopAlignedAndAppliedIsUndoneAndRedone)
{
    TDataBaseFixture f;
    f.DataBase.Monsters().Obtain(1)->Name = "Slime";
    f.DataBase.Monsters().Find(1)->BattlerName.clear();
    TVudMonGroupItem& saved = *f.DataBase.MonGroups().Obtain(1);
    saved.Name = "Emboscada";
    saved.Members.Clear();
    // Two members at (40,100) and (250,60); aligning moves them, and undo must bring the first
    // one's X back to 40.
    for (auto [x, y] : {std::pair{40, 100}, std::pair{250, 60}}) {
        TVudMonGroupMonsterItem* m = saved.Members.Append();
        m->MonsterID = 1;
        m->X = x, m->Y = y;
    }
    f.Save();
    TProject project;
    project.SetFolders({f.Folder, f.Folder / "work", {}});
    TVudDataBase& db = project.DataBase();
    db.LoadFromProject(f.Folder);
    const TDataBaseImage before = TDataBaseImage::Of(db);
    TDataBaseImage after;
    {
        TFormDataBase form(nullptr, db, f.Folder);
        TDataBaseApplies applies(project);
        form.Applied = [&applies] { applies.Applied(); };
        form.SelectTab(TFormDataBase::tabTroops);
        form.show();
        auto* page = qobject_cast<TFormEDMonGroup*>(form.Page());
        ASSERT_NE(page, nullptr);
        page->ButtonAlign()->click();
        form.ButtonApply()->click();
        after = TDataBaseImage::Of(db);
        // "Aceptar" with nothing changed since "Aplicar" adds no second step.
        form.ButtonOkClick();
    }
    ASSERT_FALSE(after == before);
    ASSERT_EQ(project.History().UndoCount(), 1);
    EXPECT_EQ(project.History().UndoText(), "cambiar grupo enemigo 'Emboscada'");
    ASSERT_TRUE(project.Undo());
    EXPECT_EQ(db.MonGroups().Find(1)->Members.At(0)->X, 40);
    EXPECT_TRUE(TDataBaseImage::Of(db) == before);
    EXPECT_TRUE(TDataBaseImage::Of(*f.OnDisk()) == before);
    ASSERT_TRUE(project.Redo());
    EXPECT_TRUE(TDataBaseImage::Of(db) == after);
    EXPECT_TRUE(TDataBaseImage::Of(*f.OnDisk()) == after);
}
