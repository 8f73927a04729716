// The battle animation page: what it shows, editing cells with the mouse and keys, frames and the
// timeline, playback on an injected clock, the accessibility tree, and the frame tools.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "AnimationCanvas.h"
#include "ClickBox.h"
#include "DataBaseTestKit.h"
#include "EDAnimation.h"
#include "EDAnimationDialogs.h"
#include "GR_ChipSet.h"
#include "LD_Monster.h"
#include "LD_System.h"
#include "MaterialLookup.h"
#include "VireoImageFile.h"

namespace {

// A project with a 60 × 100 preview enemy, a battle graphic and animation 1 of five frames.
struct TAnimationFixture : TDataBaseFixture {
    // Writes to disk everything the page loads: a 60 × 100 enemy image, a battle graphic, a sound
    // file, a resolver that finds them, two monsters, and snapping switched on. Animation 1 has
    // scope 0, position 2, five frames and one timing entry on frame 1 with a sound and a target
    // flash. Save() stores it all before any test opens the form.
    TAnimationFixture()
    {
        std::filesystem::create_directories(Folder / "Monster");
        std::filesystem::create_directories(Folder / "Battle");
        std::filesystem::create_directories(Folder / "Sound");
        TVireoBitmap enemy(60, 100, 8);
        enemy.Palette[1] = {200, 200, 200, 0};
        // Every pixel uses palette entry 1, so the enemy is a solid block whose edges the first
        // test can probe.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x)
                enemy.ScanLine(y)[x] = 1;
        SaveImageFile(enemy, Folder / "Monster" / "Tall.png");
        TVireoBitmap graphic(480, 480, 8);
        graphic.Palette[1] = {255, 128, 0, 0};
        // The graphic is a 5 × 5 grid of 96-pixel tiles, each holding a filled square from 21 to
        // 75, which is why the pattern strip has 25 children.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x)
                graphic.ScanLine(y)[x] =
                    (x % 96 > 20 && x % 96 < 76 && y % 96 > 20 && y % 96 < 76) ? 1 : 0;
        SaveImageFile(graphic, Folder / "Battle" / "Spark.png");
        // Only the file's presence matters here; the sound log used in the playback test never
        // opens it.
        std::ofstream(Folder / "Sound" / "Boom.wav") << "RIFF";
        // Sounds are found in the Sound folder by the wav extension, and everything else goes
        // through ResolveMaterialIn.
        SetMaterialResolver([this](const std::string& name, const std::string& folder) {
            if (folder == "Sound")
                return FindMaterialFile(Folder / folder, name, {"wav"});
            return ResolveMaterialIn(Folder, name, folder);
        });
        DataBase.Monsters().Clear();
        TVudMonsterItem* m = DataBase.Monsters().Obtain(1);
        m->Name = "Alto";
        m->BattlerName = "Tall";
        DataBase.Monsters().Obtain(2)->Name = "Otro";
        DataBase.System().AnimPreviewEnemy = 1;
        DataBase.System().AnimSnapToGrid = 1;
        DataBase.Animations().Clear();
        TVudAnimationItem* a = DataBase.Animations().Obtain(1);
        a->Name = "Chispa";
        a->AnimationName = "Spark";
        a->Scope = 0;
        a->Position = 2;
        a->SetFrameCount(5);
        TVudAnimationTimingItem* t = a->Timings.Append();
        t->Frame = 1;
        t->Sound.Name = "Boom";
        t->FlashScope = 1;
        t->FlashRed = 31, t->FlashGreen = 10, t->FlashBlue = 0, t->FlashStrength = 20;
        Save();
    }
    // The resolver's lambda captures this, so it is cleared here and no later test can call into a
    // destroyed fixture.
    ~TAnimationFixture() { SetMaterialResolver({}); }

    // Returns the database form's current page as the animation page. On a mismatch it records a
    // failure and returns null, so callers that go on must check the result.
    TFormEDAnimation* page(TFormDataBase& form)
    {
        auto* p = qobject_cast<TFormEDAnimation*>(form.Page());
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Record 1, made by the constructor, is the record the page edits, so tests read the page's
    // changes straight from it.
    TVudAnimationItem& anim() { return *DataBase.Animations().Find(1); }
};

// Converts animation coordinates, which are relative to the origin, into view pixels: with the
// origin at (160, 130), (0, −40) becomes (160, 90).
QPoint viewPointOf(TFormEDAnimation& p, int x, int y)
{
    return p.Origin() + QPoint(x, y);
}

// Keeps only the file name of each sound played and ignores the other arguments, so tests can
// check which sounds played and how many.
class TSoundLog : public TAnimationSoundOutput {
public:
    void PlaySound(const std::filesystem::path& file, int, int, int) override
    {
        Files.push_back(file.filename().string());
    }
    std::vector<std::string> Files;
};

} // namespace

TEST(AnimationPage, ShowsTheRecordItsFramesTimelineAndEnemy)
{
    TAnimationFixture f;
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->EditName()->text(), QStringLiteral("Chispa"));
    EXPECT_EQ(p->FrameList()->count(), 5);
    EXPECT_EQ(p->FrameList()->item(0)->text(), QStringLiteral(" < 01 >"));
    EXPECT_EQ(p->CurrentFrame(), 0);
    ASSERT_EQ(p->TimingList()->topLevelItemCount(), 2) << "one entry and the empty row";
    EXPECT_EQ(p->TimingList()->topLevelItem(0)->text(0), QStringLiteral(" < 01 >"));
    EXPECT_EQ(p->TimingList()->topLevelItem(0)->text(1), QStringLiteral("Boom"));
    EXPECT_EQ(p->TimingList()->topLevelItem(0)->text(2),
              QStringLiteral("Objeto (R31,G10,B00,V20)"));
    EXPECT_EQ(p->TimingList()->topLevelItem(1)->text(0), QString());
    // Monster 1, the preview enemy, uses Tall, the 100-pixel-high image.
    EXPECT_EQ(p->Enemy().Height(), 100);
    EXPECT_EQ(p->EnemyList()->count(), 2);
    EXPECT_TRUE(p->CheckSnap()->isChecked());
    EXPECT_EQ(p->FrameCountBox()->text(), QStringLiteral("5"));
    // "Pie": the origin is the enemy's foot, 50 below the centre of the view.
    EXPECT_EQ(p->Origin(), QPoint(160, 130));
    // The dimmed enemy stands centred on the view's centre.
    EXPECT_NE(p->ViewBoard().ScanLine(80)[160], 0);
    // The enemy is 60 wide around x 160, so it covers about 130 to 190, and x 100 stays unpainted.
    EXPECT_EQ(p->ViewBoard().ScanLine(80)[100], 0);
    EXPECT_TRUE(p->PositionGroup()->button(2)->isChecked());
    EXPECT_TRUE(p->PositionGroup()->button(0)->isEnabled());
}

TEST(AnimationPage, ScopeAndReferenceChangesKeepCellsByTheEnemy)
{
    TAnimationFixture f;
    f.anim().Frames.At(0)->Cells.Append()->Y = -50;
    f.anim().Frames.At(3)->Cells.Append()->Y = 10;
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    p->ScopeGroup()->button(1)->click(); // "Pie" → "Total"
    EXPECT_EQ(f.anim().Scope, 1);
    // Half the enemy's height of 100 is added to every cell: −50 → 0 on frame 1 and 10 → 60 on
    // frame 4.
    EXPECT_EQ(f.anim().Frames.At(0)->Cells.At(0)->Y, 0);
    EXPECT_EQ(f.anim().Frames.At(3)->Cells.At(0)->Y, 60);
    EXPECT_FALSE(p->PositionGroup()->button(1)->isEnabled()) << "no reference for \"Total\"";
    p->ScopeGroup()->button(0)->click();
    EXPECT_EQ(f.anim().Frames.At(0)->Cells.At(0)->Y, -50);
    p->PositionGroup()->button(0)->click(); // "Pie" → "Cabeza"
    // From foot to head the shift is the whole height, so −50 + 100 = 50.
    EXPECT_EQ(f.anim().Frames.At(0)->Cells.At(0)->Y, 50);
    EXPECT_TRUE(f.anim().Dirty);
}

TEST(AnimationPage, ClicksAddCellsDragsSnapAndCtrlReachesTheCellBelow)
{
    TAnimationFixture f;
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    TBoardCanvas* view = p->View();
    // Pattern 3 becomes the pattern of the cell that the next click on empty space creates.
    p->SelectPattern(3);
    QTest::mousePress(view, Qt::LeftButton, {}, viewPointOf(*p, 0, -40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, viewPointOf(*p, 0, -40));
    TVudAnimationCell& cells = f.anim().Frames.At(0)->Cells;
    ASSERT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.At(0)->PatternIndex, 3);
    // −40 is already on the 8-pixel grid, so snapping leaves the click's y as it is.
    EXPECT_EQ(cells.At(0)->Y, -40);
    EXPECT_EQ(p->SelectedCell(), 0);
    // Drag the cell by (13, 0) and then to (−13, …) relative to where it was grabbed.
    QTest::mousePress(view, Qt::LeftButton, {}, viewPointOf(*p, 0, -40));
    // The offset from the grab point is snapped, 13 → 16, and the hint label shows the cell's new
    // x and y.
    QTest::mouseMove(view, viewPointOf(*p, 13, -40));
    EXPECT_EQ(cells.At(0)->X, 16);
    EXPECT_TRUE(p->Hint()->isVisible());
    EXPECT_EQ(p->Hint()->text(), QStringLiteral("16, -40"));
    QTest::mouseMove(view, viewPointOf(*p, -13, -40));
    EXPECT_EQ(cells.At(0)->X, -16);
    // The right button during a drag puts the frame back.
    QTest::mousePress(view, Qt::RightButton, {}, viewPointOf(*p, -13, -40));
    EXPECT_EQ(cells.At(0)->X, 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, viewPointOf(*p, -13, -40));
    // A second cell over the first: a click takes the top one, Ctrl the one below.
    QTest::mouseClick(view, Qt::LeftButton, {}, viewPointOf(*p, 0, 30));
    ASSERT_EQ(cells.Count(), 2);
    // (0, −10) is inside both cells, so a plain click selects the upper slot 1, and Ctrl selects
    // the one below it.
    QTest::mouseClick(view, Qt::LeftButton, {}, viewPointOf(*p, 0, -10));
    EXPECT_EQ(p->SelectedCell(), 1);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, viewPointOf(*p, 0, -10));
    EXPECT_EQ(p->SelectedCell(), 0);
    // Arrow keys move by the step; with Shift every cell.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(cells.At(0)->X, 8);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    // Shift moves both cells by 8: −40 → −32 on the grid, and 30 → 38, which snapping turns into
    // 40.
    EXPECT_EQ(cells.At(0)->Y, -32);
    EXPECT_EQ(cells.At(1)->Y, 40) << "38 snapped";
    // Eight cells: a click on empty space only clears the selection, paste is off.
    while (cells.Count() < 8)
        cells.Append()->X = -300;
    // With all eight slots used, a copied cell would have nowhere to go, so UpdateMenus disables
    // the menu's paste action.
    p->CellCopy();
    // The X of −300 keeps the extra cells away from (100, −60), so this click lands on empty
    // space.
    QTest::mouseClick(view, Qt::LeftButton, {}, viewPointOf(*p, 100, -60));
    EXPECT_EQ(cells.Count(), 8);
    EXPECT_EQ(p->SelectedCell(), -1);
    p->UpdateMenus();
    EXPECT_FALSE(p->CellMenu()->actions()[3]->isEnabled()) << "Pegar";
}

TEST(AnimationPage, PastingTwiceStepsAsideAndDeletingTrimsTheSlots)
{
    TAnimationFixture f;
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    TBoardCanvas* view = p->View();
    // This click on empty space creates the cell that is then copied.
    QTest::mouseClick(view, Qt::LeftButton, {}, viewPointOf(*p, 16, 16));
    p->CellCopy();
    // A right click on empty space sets the paste position and opens the menu.
    QTest::mouseClick(view, Qt::RightButton, {}, viewPointOf(*p, 40, 0));
    EXPECT_EQ(p->PastePosition(), QPoint(40, 0));
    EXPECT_TRUE(p->CellMenu()->isVisible());
    p->CellMenu()->hide();
    p->CellPaste();
    // The first paste lands on the paste position (40, 0). The second finds an equal cell there
    // and steps aside by 8 on both axes to (48, 8).
    p->CellPaste();
    TVudAnimationCell& cells = f.anim().Frames.At(0)->Cells;
    ASSERT_EQ(cells.Count(), 3);
    EXPECT_EQ(QPoint(cells.At(1)->X, cells.At(1)->Y), QPoint(40, 0));
    EXPECT_EQ(QPoint(cells.At(2)->X, cells.At(2)->Y), QPoint(48, 8));
    // (41, −20) is inside all three cells; the plain top hit would be slot 2, so Ctrl picks slot
    // 1.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, viewPointOf(*p, 41, -20));
    ASSERT_EQ(p->SelectedCell(), 1) << "the copy below the top one";
    p->CellDelete();
    // Deleting the middle slot only empties it, keeping three slots, and selects the next slot.
    // Deleting that last slot then trims both trailing empty slots.
    EXPECT_EQ(cells.Count(), 3);
    EXPECT_EQ(p->SelectedCell(), 2);
    p->CellDelete();
    EXPECT_EQ(cells.Count(), 1);
    EXPECT_EQ(p->SelectedCell(), 0);
}

TEST(AnimationPage, FramesInsertDeleteCopyAndTheTimeline)
{
    TAnimationFixture f;
    TVudAnimationItem& a = f.anim();
    a.SetFrameCount(10);
    for (int i = 0; i < 10; ++i)
        a.Frames.At(i)->Cells.Append()->X = i;
    a.Timings.At(0)->Frame = 4;
    f.Save();
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    // Index 3 is frame 4. Inserting copies it into index 4 and moves the timing entry on frame 4
    // to frame 5, which its row's text then shows.
    p->SetCurrentFrame(3);
    p->FrameInsert();
    EXPECT_EQ(p->FrameList()->count(), 11);
    EXPECT_EQ(f.anim().Frames.At(4)->Cells.At(0)->X, 3);
    EXPECT_EQ(f.anim().Timings.At(0)->Frame, 5);
    EXPECT_EQ(p->TimingList()->topLevelItem(0)->text(0), QStringLiteral(" < 05 >"));
    // "N" and "B" step through the frames.
    p->FrameList()->setFocus();
    QTest::keyClick(p->FrameList(), Qt::Key_N);
    EXPECT_EQ(p->CurrentFrame(), 4);
    // Index 4, the copy with X 3, is copied, then pasted over index 2 after two steps back.
    p->FrameCopy();
    QTest::keyClick(p->FrameList(), Qt::Key_B);
    QTest::keyClick(p->FrameList(), Qt::Key_B);
    p->FramePaste();
    EXPECT_EQ(f.anim().Frames.At(2)->Cells.At(0)->X, 3);
    // Deleting index 2 brings the count back to 10 and moves the timing entry from frame 5 back to
    // 4.
    p->FrameDelete();
    EXPECT_EQ(p->FrameList()->count(), 10);
    EXPECT_EQ(f.anim().Timings.At(0)->Frame, 4);
    // The frame now at index 2 takes the cells of index 1, so its X becomes 1.
    p->FrameLikePrevious();
    EXPECT_EQ(f.anim().Frames.At(2)->Cells.At(0)->X, 1);
    // The timeline: a copied entry pasted is sorted in and selected.
    p->TimingList()->setCurrentItem(p->TimingList()->topLevelItem(0));
    p->TimingCopy();
    // The pasted copy adds a second entry, and the list keeps one more row than there are entries,
    // for the empty row at its end.
    p->TimingPaste();
    EXPECT_EQ(f.anim().Timings.Count(), 2);
    EXPECT_EQ(p->TimingList()->topLevelItemCount(), 3);
    p->TimingDelete();
    EXPECT_EQ(f.anim().Timings.Count(), 1);
}

TEST(AnimationPage, PlaybackKeepsItsScheduleAndSwallowsInput)
{
    TAnimationFixture f;
    f.anim().Frames.At(0)->Cells.Append();
    f.Save();
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    // The page reads the time only through Clock, so each PlaybackTick sees exactly the time set
    // here.
    qint64 now = 1000;
    p->Clock = [&now] { return now; };
    TSoundLog sounds;
    p->SetSoundOutput(&sounds);
    p->Play();
    EXPECT_TRUE(p->Playing());
    EXPECT_EQ(p->PlaybackStepsShown(), 1);
    // Play shows step 1 at once, and step k is due (k − 1) × 33 after starting. At 329, steps up
    // to 10 are due; 330 brings step 11, the first of frame 1, together with its sound.
    now += 329;
    p->PlaybackTick();
    EXPECT_EQ(p->PlaybackStepsShown(), 10);
    EXPECT_TRUE(sounds.Files.empty());
    now += 1;
    p->PlaybackTick();
    EXPECT_EQ(p->PlaybackStepsShown(), 11);
    EXPECT_EQ(sounds.Files, std::vector<std::string>{"Boom.wav"})
        << "frame 1's sound at the eleventh step";
    // The frame's cell over the target, tinted by the target flash.
    EXPECT_NE(p->ViewBoard().ScanLine(130)[160], 0);
    // Input while playing goes nowhere, also afterwards.
    auto* next = form->findChild<QPushButton*>(QStringLiteral("ButtonNext"));
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::keyClick(p->FrameList(), Qt::Key_N);
    QApplication::processEvents();
    // 33 × 13 more makes 759 = 23 × 33, the due time of step 24. Another 33 reaches step 25, the
    // last for five frames, and playback stops.
    now += 33 * 13;
    p->PlaybackTick();
    EXPECT_EQ(p->PlaybackStepsShown(), 24);
    EXPECT_TRUE(p->Playing());
    now += 33;
    p->PlaybackTick();
    EXPECT_EQ(p->PlaybackStepsShown(), 25);
    EXPECT_FALSE(p->Playing());
    QApplication::processEvents();
    // The Next click and the N key sent during playback left no trace: the current frame is still
    // the first, and no second sound played.
    EXPECT_EQ(p->CurrentFrame(), 0);
    EXPECT_EQ(sounds.Files.size(), 1u);
    // Editing works again.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(p->CurrentFrame(), 1);
}

TEST(AnimationPage, TheViewsCellsAndTheStripsPatternsAreInTheAccessibilityTree)
{
    TAnimationFixture f;
    TVudAnimationCell& cells = f.anim().Frames.At(0)->Cells;
    cells.Append()->X = 16;
    cells.Append()->Visible = 0;
    cells.Append()->PatternIndex = 4;
    f.Save();
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(p->View());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), QAccessible::List);
    // Each of the three slots is a child, the empty one included.
    ASSERT_EQ(view->childCount(), 3);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name),
              QStringLiteral("Celda 1: patrón 1, 16, 0, 100%"));
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), QStringLiteral("Celda 2: vacía"));
    QAccessibleActionInterface* action = view->child(2)->actionInterface();
    ASSERT_TRUE(action);
    // Pressing a cell's accessible action selects it on the page, as a click would.
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(p->SelectedCell(), 2);
    EXPECT_TRUE(view->child(2)->state().selected);
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(p->Strip());
    // There is one child for each pattern in the 5 × 5 tile grid.
    ASSERT_EQ(strip->childCount(), 25);
    strip->child(7)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(p->SelectedPattern(), 7);
}

TEST(AnimationFrameTools, CopyInterpolateSetManyAndRememberTheSettings)
{
    dataBaseApp();
    // Remembered tool settings are cleared at the start and again at the end, so this test neither
    // inherits nor leaves any.
    ForgetFrameToolSettings();
    TVudAnimationItem a;
    a.SetFrameCount(10);
    for (int i = 0; i < 10; ++i)
        a.Frames.At(i)->Cells.Append()->X = i + 1;
    {
        // The tool edits its own copy, read through Animation(); copying frames 1–3 onto 2–4 gives
        // those frames 1, 2 and 3.
        TFormEDAnimationFrameTool tool(nullptr, a);
        EXPECT_EQ(tool.EditFirst()->value(), 1);
        EXPECT_EQ(tool.EditLast()->value(), 10) << "the last frame at first";
        tool.EditLast()->setValue(3);
        tool.EditDestination()->setValue(2);
        tool.ButtonOkClick();
        const TVudAnimationPattern& frames = tool.Animation().Frames;
        EXPECT_EQ(frames.At(1)->Cells.At(0)->X, 1);
        EXPECT_EQ(frames.At(2)->Cells.At(0)->X, 2);
        EXPECT_EQ(frames.At(3)->Cells.At(0)->X, 3);
        EXPECT_EQ(a.Frames.At(1)->Cells.At(0)->X, 2) << "the page's record waits for its copy";
    }
    {
        // A second tool opens with the last run's range and destination. Copying frames 8–10 onto
        // 9–11 gives 8 and 9, and the copy for frame 11 falls past the end.
        TFormEDAnimationFrameTool again(nullptr, a);
        EXPECT_EQ(again.EditLast()->value(), 3);
        EXPECT_EQ(again.EditDestination()->value(), 2);
        again.EditFirst()->setValue(8);
        again.EditLast()->setValue(10);
        again.EditDestination()->setValue(9);
        again.ButtonOkClick();
        EXPECT_EQ(again.Animation().Frames.At(8)->Cells.At(0)->X, 8);
        EXPECT_EQ(again.Animation().Frames.At(9)->Cells.At(0)->X, 9);
    }
    TVudAnimationItem shorter;
    shorter.SetFrameCount(4);
    TFormEDAnimationFrameTool remembered(nullptr, shorter);
    // The previous run's last frame, 10, was that animation's last, so it comes back as the last
    // frame here, 4. The remembered first frame, 8, is brought down to 4.
    EXPECT_EQ(remembered.EditLast()->value(), 4)
        << "a remembered last frame is the last of any animation";
    EXPECT_EQ(remembered.EditFirst()->value(), 4) << "clamped";

    TVudAnimationItem line;
    line.SetFrameCount(5);
    line.Frames.At(0)->Cells.Append()->X = 0;
    line.Frames.At(4)->Cells.Append()->X = 100;
    TFormEDAnimationComplement complement(nullptr, line);
    // Interpolating frames 1 to 5 moves the cell from 0 to 100 in four steps of 25.
    complement.EditLast()->setValue(5);
    complement.ButtonOkClick();
    for (int f = 1; f <= 3; ++f)
        EXPECT_EQ(complement.Animation().Frames.At(f)->Cells.At(0)->X, 25 * f);

    TFormEDAnimationManyCell many(nullptr, line);
    ASSERT_EQ(many.FrameList()->count(), 5);
    // This list numbers frames with three digits, where the page uses two.
    EXPECT_EQ(many.FrameList()->item(2)->text(), QStringLiteral("< 003 >"));
    EXPECT_FALSE(many.EditZoom()->isEnabled());
    // Only frame 5, slot 1 and the zoom are marked, so only that cell gets 250, and frame 1 keeps
    // 100.
    many.FrameList()->item(4)->setCheckState(Qt::Checked);
    many.CellChecks()[0]->setChecked(true);
    many.CheckZoom()->setChecked(true);
    EXPECT_TRUE(many.EditZoom()->isEnabled());
    many.EditZoom()->setValue(250);
    many.ButtonOkClick();
    EXPECT_EQ(many.Animation().Frames.At(4)->Cells.At(0)->Zoom, 250);
    EXPECT_EQ(many.Animation().Frames.At(0)->Cells.At(0)->Zoom, 100);
    // A new dialog restores the marks and values of the last one.
    TFormEDAnimationManyCell next(nullptr, line);
    EXPECT_EQ(next.FrameList()->item(4)->checkState(), Qt::Checked);
    EXPECT_TRUE(next.CheckZoom()->isChecked());
    EXPECT_EQ(next.EditZoom()->value(), 250);
    ForgetFrameToolSettings();
}

TEST(AnimationFrameTools, TheFrameCountKeepsTimingEntriesOfRemovedFrames)
{
    TAnimationFixture f;
    f.anim().SetFrameCount(20);
    f.anim().Timings.At(0)->Frame = 15;
    f.Save();
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    // This separate dialog only checks the starting value and the 99-frame maximum; the page opens
    // its own modal dialog below.
    TFormEDAnimationFrameMax dialog(form.get(), 20);
    EXPECT_EQ(dialog.EditCount()->value(), 20);
    EXPECT_EQ(dialog.EditCount()->maximum(), 99);
    dialog.EditCount()->setValue(10);
    // The single shot runs once the modal dialog from FrameCountClick has started its event loop.
    // It finds that dialog, sets 10 and accepts it, so the call can return.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<TFormEDAnimationFrameMax*>(QApplication::activeModalWidget())) {
            d->findChild<QSpinBox*>(QStringLiteral("EditCount"))->setValue(10);
            d->accept();
        }
    });
    p->FrameCountClick();
    EXPECT_EQ(f.anim().FrameCount(), 10);
    EXPECT_EQ(p->FrameList()->count(), 10);
    // The entry on frame 15 survives the cut to 10 frames unchanged.
    EXPECT_EQ(f.anim().Timings.At(0)->Frame, 15);
}

// The timing dialog through the page: the empty row makes a new entry at the frame last shown,
// sorted in and selected; the flash colours are off for "Nada"; at 500 entries nothing is added.
TEST(AnimationPage, TimingEntriesAreEditedInTheirDialogAndSortedIn)
{
    TAnimationFixture f;
    auto form = f.Open(TFormDataBase::tabAnimations);
    TFormEDAnimation* p = f.page(*form);
    // LastFrame is shared by the timing dialogs, so it is set before each new entry to fix the
    // frame that entry starts at.
    TFormEDAnimationTiming::LastFrame() = 3;
    bool levelsOffForNothing = false;
    // answer queues the replies for the next modal timing dialog. It records whether scope 0
    // switches the first level slider off, then sets the scope and frame and clicks OK. frame and
    // scope are captured by value because the queued lambda runs inside TimingEdit, after answer
    // has returned.
    auto answer = [&](int frame, int scope) {
        QTimer::singleShot(0, [&, frame, scope] {
            auto* d = qobject_cast<TFormEDAnimationTiming*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->EditFrame()->value(), 3) << "a new entry starts at the frame last shown";
            d->ScopeGroup()->button(0)->click();
            levelsOffForNothing = !d->Levels()[0].Slider->isEnabled();
            d->ScopeGroup()->button(scope)->click();
            d->EditFrame()->setValue(frame);
            d->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        });
    };
    p->TimingList()->setCurrentItem(p->TimingList()->topLevelItem(1)); // the empty row
    answer(2, 2);
    p->TimingEdit();
    ASSERT_EQ(f.anim().Timings.Count(), 2);
    EXPECT_TRUE(levelsOffForNothing);
    // The new entry on frame 2 sorts after the one on frame 1, and scope 2 with the levels left at
    // 31 gives the row's flash text.
    EXPECT_EQ(f.anim().Timings.At(1)->Frame, 2);
    EXPECT_EQ(f.anim().Timings.At(1)->FlashScope, 2);
    EXPECT_EQ(p->TimingList()->currentItem()->text(2),
              QStringLiteral("Pantalla (R31,G31,B31,V31)"));
    TFormEDAnimationTiming::LastFrame() = 3;
    // Row 2 is now the empty row, after the two entries.
    p->TimingList()->setCurrentItem(p->TimingList()->topLevelItem(2));
    answer(1, 1);
    p->TimingEdit();
    ASSERT_EQ(f.anim().Timings.Count(), 3);
    EXPECT_EQ(f.anim().Timings.At(1)->Frame, 1) << "frame 1 without sound sorts after \"Boom\"";
    EXPECT_EQ(f.anim().Timings.At(1)->Sound.Name, "(OFF)");
    EXPECT_EQ(p->TimingList()->indexOfTopLevelItem(p->TimingList()->currentItem()), 1);
    // The form is closed before the record is grown directly and saved, then reopened so the page
    // loads all 500 entries.
    form.reset();
    while (f.anim().Timings.Count() < 500)
        f.anim().Timings.Append()->Frame = 5;
    f.Save();
    form = f.Open(TFormDataBase::tabAnimations);
    p = f.page(*form);
    ASSERT_EQ(p->TimingList()->topLevelItemCount(), 501);
    p->TimingList()->setCurrentItem(p->TimingList()->topLevelItem(500));
    p->UpdateMenus();
    EXPECT_FALSE(p->TimingMenu()->actions()[0]->isEnabled())
        << "E&ditar... on the empty row at 500";
    // Calling TimingEdit directly, around the disabled menu action, still adds nothing.
    p->TimingEdit();
    EXPECT_EQ(f.anim().Timings.Count(), 500);
}
