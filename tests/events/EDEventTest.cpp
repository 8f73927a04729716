// The map event editor: pages and their limits, the keys between pages, the graphic rule,
// conditions, the preview's timing, the apply step through the event manager and the database
// protocol when switch names change.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "CommandCodes.h"
#include "DataBase.h"
#include "ED_Event.h"
#include "EvCmdTestKit.h"
#include "EventManager.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MessageService.h"
#include "PickerTestProject.h"
#include "ScriptBreakpoints.h"
#include "ScriptListBox.h"
#include "SelSwitch.h"
#include "VudError.h"

namespace {

// Builds one editor over a reset database whose switches, items and players 1 to 3 are named
// s1..s3, item1..item3 and hero1..hero3, a 20 by 15 map with ID 1 that the tree marks active, and
// event 5 named EV0005.
struct TEditorFixture {
    QApplication& App = evCmdApp();
    TFreshMemory Memory;
    TVudDataBase DataBase;
    TVudMapTree Tree;
    TVudMap Map;
    TFormEDEvent Form;

    // The pages argument counts the event's pages. Page 1 already exists and pages 2..pages are
    // added with Trigger p % 5, so pages = 3 gives triggers 2 and 3.
    explicit TEditorFixture(int pages = 1)
    {
        DataBase.Reset();
        for (int id = 1; id <= 3; ++id) {
            DataBase.Switches().Obtain(id)->Name = "s" + std::to_string(id);
            DataBase.Items().Obtain(id)->Name = "item" + std::to_string(id);
            DataBase.Players().Obtain(id)->Name = "hero" + std::to_string(id);
        }
        Map.ID = 1;
        Map.Resize(20, 15);
        Tree.ActiveMapID = 1;
        Form.DataBase = &DataBase;
        Form.MapTree = &Tree;
        Form.Map = &Map;
        Form.EventID = 5;
        Form.Event.ID = 5;
        Form.Event.Name = "EV0005";
        for (int p = 2; p <= pages; ++p)
            Form.Event.Pages.Obtain(p)->Trigger = uint8_t(p % 5);
    }
    // processEvents lets the form finish showing and filling its widgets before the tests read
    // them.
    void Show()
    {
        Form.show();
        QApplication::processEvents();
    }
};

TEST(EDEvent, PageButtonsFollowTheLimitsAndNewPagesCopyTheSettings)
{
    {
        TEditorFixture f;
        TVudEventPageItem& first = *f.Form.Event.Pages.At(0);
        first.CharSetName = "Hero";
        first.CharSetIndex = 3;
        first.MoveType = 6;
        first.Trigger = 2;
        first.Condition.Flags = TVudEventCondition::cfSwitchA;
        first.Script.Lines.insert(first.Script.Lines.begin(),
                                  TVudEventScriptLine(ccMessage, 0, "Hola"));
        first.MoveRoute.AddCommand().Code = 2;
        f.Show();
        // The title pads the event ID to four digits: 5 becomes 0005.
        EXPECT_EQ(f.Form.windowTitle(), QStringLiteral("Editor de Eventos - ID:0005"));
        EXPECT_EQ(f.Form.Tabs()->count(), 1);
        EXPECT_TRUE(f.Form.ButtonNewPage()->isEnabled());
        // With a single page, deleting is disabled, and Apply stays disabled until something
        // changes.
        EXPECT_FALSE(f.Form.ButtonDeletePage()->isEnabled());
        EXPECT_FALSE(f.Form.ButtonApply()->isEnabled());
        // The new page copies the graphic, movement, trigger and route of the current page, but
        // not its conditions or its script.
        f.Form.ButtonNewPage()->click();
        ASSERT_EQ(f.Form.Event.Pages.Count(), 2);
        EXPECT_EQ(f.Form.Tabs()->count(), 2);
        EXPECT_EQ(f.Form.Tabs()->tabText(1), QStringLiteral("2"));
        EXPECT_EQ(f.Form.CurrentPage(), 1);
        const TVudEventPageItem& made = *f.Form.Event.Pages.At(1);
        EXPECT_EQ(made.CharSetName, "Hero");
        EXPECT_EQ(made.CharSetIndex, 3);
        EXPECT_EQ(made.Trigger, 2);
        EXPECT_EQ(made.MoveRoute.Count(), 1);
        EXPECT_EQ(made.Condition.Flags, 0) << "conditions of a new page";
        // The new page's script has one line, not a copy of page 1's script with its "Hola" line.
        EXPECT_EQ(made.Script.Count(), 1) << "the script of a new page";
        EXPECT_TRUE(f.Form.ButtonDeletePage()->isEnabled());
        EXPECT_TRUE(f.Form.ButtonApply()->isEnabled());
        // The script list now shows the new current page.
        EXPECT_EQ(f.Form.ScriptList()->Model().Count(), 1);

        // Copy page 1 and paste it after page 2.
        f.Form.CyclePage(true);
        EXPECT_EQ(f.Form.CurrentPage(), 0) << "Ctrl+Tab wraps to the first page";
        // CopyPage puts the page on the clipboard in the editor's own MIME format, which the paste
        // button checks for.
        f.Form.CopyPage();
        EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(
            QStringLiteral("application/x-taleforge-564")));
        f.Form.CyclePage(false);
        EXPECT_EQ(f.Form.CurrentPage(), 1);
        ASSERT_TRUE(f.Form.ButtonPastePage()->isEnabled());
        // Paste inserts after the current page and selects it. The copy gets ID 3 from its
        // position, but keeps page 1's script.
        f.Form.ButtonPastePage()->click();
        ASSERT_EQ(f.Form.Event.Pages.Count(), 3);
        EXPECT_EQ(f.Form.CurrentPage(), 2);
        EXPECT_EQ(f.Form.Event.Pages.At(2)->Script.Line(0)->Text, "Hola");
        EXPECT_EQ(f.Form.Event.Pages.At(2)->ID, 3);
        // Deleting the last page moves to the new last one.
        f.Form.ButtonDeletePage()->click();
        EXPECT_EQ(f.Form.Event.Pages.Count(), 2);
        EXPECT_EQ(f.Form.Tabs()->count(), 2);
        EXPECT_EQ(f.Form.CurrentPage(), 1);
        // The keys themselves, from the script list.
        f.Form.ScriptList()->setFocus();
        // Ctrl+Tab pressed on the script list reaches the editor's page cycling and wraps from the
        // last page to the first.
        QTest::keyClick(f.Form.ScriptList(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(f.Form.CurrentPage(), 0);
        // Shift+Ctrl+Tab arrives as Key_Backtab, so that key is the one sent.
        QTest::keyClick(f.Form.ScriptList(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(f.Form.CurrentPage(), 1);
        f.Form.done(QDialog::Rejected);
    }
    // At kMaxEventPages pages, which the tab count below expects to be 100, nothing may add a
    // page.
    TEditorFixture full(kMaxEventPages);
    // Copying before and after showing leaves a page on the clipboard, so paste is disabled only
    // because of the limit.
    full.Form.CopyPage();
    full.Show();
    full.Form.CopyPage();
    EXPECT_EQ(full.Form.Tabs()->count(), 100);
    EXPECT_FALSE(full.Form.ButtonNewPage()->isEnabled());
    EXPECT_FALSE(full.Form.ButtonPastePage()->isEnabled());
    EXPECT_TRUE(full.Form.ButtonDeletePage()->isEnabled());
    // Calling NewPage and PastePage directly, past the disabled buttons, still adds no page.
    full.Form.NewPage();
    full.Form.PastePage();
    EXPECT_EQ(full.Form.Event.Pages.Count(), 100);
    // Moving back from index 0 wraps to index 99.
    full.Form.CyclePage(false);
    EXPECT_EQ(full.Form.CurrentPage(), 99) << "Shift+Ctrl+Tab wraps to the last page";
}

TEST(EDEvent, ChangingBetweenTilesAndCharactersMovesThePriority)
{
    // An empty From or To name means a tile graphic, and a non-empty name means a character. The
    // Expected fields give the page's values after SetGraphic.
    struct TCase {
        const char* Name;
        std::string From;
        int Priority;
        int Animation;
        QString To;
        int ExpectedPriority;
        int ExpectedAnimation;
    };
    // Moving between tile and character swaps priority 0 and 1 and keeps 2. It also resets the
    // animation to 0, while a change of the same kind keeps both values; for example, tile
    // priority 0 becomes character priority 1.
    const TCase cases[] = {
        {"tile to character, below", "", 0, 2, "Hero", 1, 0},
        {"tile to character, above", "", 2, 2, "Hero", 2, 0},
        {"character to tile, with", "Hero", 1, 4, "", 0, 0},
        {"character to tile, above", "Hero", 2, 4, "", 2, 0},
        {"character to character", "Hero", 0, 4, "Other", 0, 4},
        {"tile to tile", "", 1, 3, "", 1, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditorFixture f;
        TVudEventPageItem& p = *f.Form.Event.Pages.At(0);
        p.CharSetName = c.From;
        p.Priority = uint8_t(c.Priority);
        p.AnimationType = uint8_t(c.Animation);
        f.Show();
        // The 2 and 1 reach CharSetIndex and Direction, as checked below.
        f.Form.SetGraphic(c.To, 2, 1, 0);
        EXPECT_EQ(p.Priority, c.ExpectedPriority);
        EXPECT_EQ(p.AnimationType, c.ExpectedAnimation);
        EXPECT_EQ(f.Form.ComboPriority()->currentIndex(), c.ExpectedPriority);
        // The animation combo is enabled only for a character graphic.
        EXPECT_EQ(f.Form.ComboAnimation()->isEnabled(), !c.To.isEmpty());
        EXPECT_EQ(p.CharSetIndex, 2);
        EXPECT_EQ(p.Direction, 1);
        EXPECT_TRUE(f.Form.ButtonApply()->isEnabled());
    }
}

TEST(EDEvent, ConditionBoxesSetTheirFlagsAndEnableTheirValues)
{
    TEditorFixture f;
    TVudEventCondition& c = f.Form.Event.Pages.At(0)->Condition;
    // ItemID 0 matches no item in 1..3, yet the combo still shows its first entry.
    c.ItemID = 0; // shows the first entry
    f.Show();
    EXPECT_FALSE(f.Form.ComboItem()->isEnabled());
    EXPECT_EQ(f.Form.ComboItem()->count(), 3);
    EXPECT_EQ(f.Form.ComboItem()->currentIndex(), 0);
    // Box 3 is the item condition, box 5 the timer and box 0 switch A, judging by the flags each
    // one sets below.
    f.Form.CheckCondition(3)->click();
    EXPECT_EQ(c.Flags, TVudEventCondition::cfItem);
    EXPECT_TRUE(f.Form.ComboItem()->isEnabled());
    // The item combo index maps to ID index + 1: index 2 stores item 3.
    f.Form.ComboItem()->setCurrentIndex(2);
    EXPECT_EQ(c.ItemID, 3);
    f.Form.CheckCondition(5)->click();
    EXPECT_EQ(c.Flags, TVudEventCondition::cfItem | TVudEventCondition::cfTimer);
    EXPECT_TRUE(f.Form.EditTimerSeconds()->isEnabled());
    f.Form.EditTimerMinutes()->setValue(2);
    f.Form.EditTimerSeconds()->setValue(5);
    // 2 minutes and 5 seconds are stored as 2 * 60 + 5 = 125 seconds.
    EXPECT_EQ(c.TimerSeconds, 125);
    EXPECT_EQ(f.Form.EditTimerMinutes()->maximum(), 99);
    EXPECT_EQ(f.Form.EditVariableValue()->minimum(), -999999);
    // Unchecking a box clears only its own flag and disables its value widget.
    f.Form.CheckCondition(3)->click();
    EXPECT_EQ(c.Flags, TVudEventCondition::cfTimer);
    EXPECT_FALSE(f.Form.ComboItem()->isEnabled());
    // The switch box opens the chooser on the page's switch; its choice is stored.
    f.Form.CheckCondition(0)->click();
    // SwitchAID is set before the chooser opens, so the chooser starts on switch 2.
    c.SwitchAID = 2;
    // The watcher's callback receives the modal dialog that the next call opens and answers it.
    TModalWatcher watcher([](QWidget* w) {
        auto* chooser = qobject_cast<TFormSelSwitch*>(w);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->ChosenID(), 2);
        // Row 2 is switch 3, so the chooser's row is the ID minus one.
        chooser->DataList()->setCurrentRow(2);
        chooser->ButtonOk()->click();
    });
    f.Form.ChooseSwitch(0);
    EXPECT_EQ(c.SwitchAID, 3);
    // The button shows the four-digit switch ID, a colon and the switch name.
    EXPECT_EQ(f.Form.findChild<QPushButton*>(QStringLiteral("ButtonSwitchA"))->text(),
              QStringLiteral("0003:s3"));
    // Only a choice was made, with no rename, so the database names are unchanged.
    EXPECT_FALSE(f.Form.NamesChanged);
}

TEST(EDEvent, ThePreviewAnimatesAtTheSpeedsPace)
{
    TEditorFixture f;
    TVudEventPageItem& p = *f.Form.Event.Pages.At(0);
    p.CharSetName = "Hero";
    p.Direction = 3;
    p.Pattern = 2;
    f.Show();
    // Timer intervals in milliseconds for move speeds 1 to 6, with the plain animation (index 0)
    // and with spinning (index 5).
    const int plain[] = {266, 200, 166, 133, 116, 100};
    const int spin[] = {400, 266, 200, 133, 100, 66};
    for (int speed = 1; speed <= 6; ++speed) {
        // The speed combo index is the speed minus one; the last one set, 6, is stored in
        // MoveSpeed.
        f.Form.ComboSpeed()->setCurrentIndex(speed - 1);
        f.Form.ComboAnimation()->setCurrentIndex(0);
        EXPECT_EQ(f.Form.TimerInterval(), plain[speed - 1]) << speed;
        f.Form.ComboAnimation()->setCurrentIndex(5);
        EXPECT_EQ(f.Form.TimerInterval(), spin[speed - 1]) << speed;
    }
    EXPECT_EQ(p.MoveSpeed, 6);
    // Spinning starts at the page's direction and turns with the counter.
    f.Form.ComboAnimation()->setCurrentIndex(0);
    f.Form.ComboAnimation()->setCurrentIndex(5);
    EXPECT_EQ(f.Form.FrameRow(), 3);
    f.Form.Tick();
    EXPECT_EQ(f.Form.FrameRow(), 0);
    EXPECT_EQ(f.Form.FrameColumn(), 2) << "the pattern's column";
    // Stepping: columns 24, 0, 24, 48 by counter mod 4.
    f.Form.ComboAnimation()->setCurrentIndex(1);
    const int start = f.Form.AnimationCounter();
    const int base[] = {24, 0, 24, 48};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.Form.FrameColumn() * 24, base[(start + i) % 4]) << i;
        f.Form.Tick();
    }
    EXPECT_EQ(f.Form.FrameRow(), 3) << "the direction's row";
}

// The preview draws the chosen character's frame at twice its size from the project's file.
TEST(EDEvent, ThePreviewShowsTheCharacterFromItsFile)
{
    PickerTestProject project;
    project.Picture(false, QStringLiteral("CharSet"), QStringLiteral("Hero.png"), 288, 256, 7);
    TEditorFixture f;
    TVudEventPageItem& p = *f.Form.Event.Pages.At(0);
    p.CharSetName = "Hero";
    p.CharSetIndex = 5;
    f.Show();
    EXPECT_EQ(f.Form.Preview().ScanLine(32)[28], TestColor(7));
    EXPECT_EQ(f.Form.Preview().ScanLine(32)[1], TestColor(0))
        << "outside the frame: the background";
    // The transparency box redraws the preview so the frame's pixel is no longer the plain color.
    f.Form.CheckTransparent()->click();
    EXPECT_NE(f.Form.Preview().ScanLine(32)[28], TestColor(7)) << "semi-transparent";
}

// Through the manager, as the map editor opens it: a new event is created by "Aplicar" at once,
// later edits reach the map only when applied, and "Cancelar" asks only after changes.
TEST(EDEvent, ApplyWritesTheEventIntoTheMapAndCancelAsksOnlyAfterChanges)
{
    TEditorFixture f;
    TMemoryEventClipboard clipboard;
    TVudEventManager manager(&f.Tree, &f.Map, clipboard);
    // Event 1 already exists, so the new event placed below gets ID 2 and the name EV0002.
    f.Map.Events.Obtain(1)->X = 0;
    // Modified is cleared so that the check inside the callback shows the effect of Apply alone.
    f.Map.Modified = false;
    int changes = 0;
    manager.OnChange = [&] { ++changes; };
    ScopedMessageService messages;
    // The manager hands over a working copy, the event ID, whether it is new and the callback that
    // applies it, and the form is wired as the map editor wires it.
    manager.OnEdit = [&](TVudEventItem& copy, int id, bool isNew, const auto& apply) {
        TFormEDEvent form;
        form.Event.Assign(copy);
        form.EventID = id;
        form.Map = &f.Map;
        form.MapTree = &f.Tree;
        form.DataBase = &f.DataBase;
        form.OnApply = apply;
        // Only a new event starts with Apply enabled.
        form.SetApplyEnabled(isNew);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.EditName()->text(), QStringLiteral("EV0002"));
        ASSERT_TRUE(form.ButtonApply()->isEnabled()) << "a new event can be created at once";
        // Apply writes the copy into the map, marks the map modified, calls OnChange once and
        // disables itself again.
        form.ButtonApply()->click();
        EXPECT_FALSE(form.ButtonApply()->isEnabled());
        ASSERT_TRUE(f.Map.Events.Find(2));
        EXPECT_TRUE(f.Map.Modified);
        EXPECT_EQ(changes, 1);
        form.reject(); // nothing changed since: no question
        EXPECT_TRUE(messages.fake.shown.isEmpty());
        EXPECT_FALSE(form.isVisible());
    };
    // EditAt on a free tile creates the event there, at X 4.
    ASSERT_TRUE(manager.EditAt(4, 4, 0));
    EXPECT_EQ(f.Map.Events.Find(2)->X, 4);

    // Opened again on the same tile, the event is no longer new, so Apply starts disabled.
    manager.OnEdit = [&](TVudEventItem& copy, int id, bool isNew, const auto& apply) {
        TFormEDEvent form;
        form.Event.Assign(copy);
        form.EventID = id;
        form.DataBase = &f.DataBase;
        form.OnApply = apply;
        form.SetApplyEnabled(isNew);
        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.ButtonApply()->isEnabled());
        form.EditName()->selectAll();
        QTest::keyClicks(form.EditName(), "Puerta");
        form.ComboTrigger()->setCurrentIndex(3);
        EXPECT_EQ(f.Map.Events.Find(2)->Name, "EV0002") << "only the working copy changed";
        // Answering No to the discard question keeps the editor open with its changes.
        messages.fake.answers = {MessageAnswer::No};
        form.reject();
        ASSERT_EQ(messages.fake.shown.size(), 1);
        EXPECT_EQ(messages.fake.shown[0].text,
                  QStringLiteral("¿Descartar los cambios del evento?"));
        EXPECT_TRUE(form.isVisible()) << "kept open";
        // OK applies the changes and closes; that is the second call to OnChange.
        form.findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        EXPECT_FALSE(form.isVisible());
    };
    ASSERT_TRUE(manager.EditAt(4, 4, 0));
    EXPECT_EQ(f.Map.Events.Find(2)->Name, "Puerta");
    EXPECT_EQ(f.Map.Events.Find(2)->Pages.At(0)->Trigger, 3);
    EXPECT_EQ(changes, 2);
}

// Returns an empty array when the file cannot be opened, so a non-empty result also shows that the
// file exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Renames switch 1 in the chooser opened from the switch A box and applies it there.
void renameSwitchInChooser(TFormEDEvent& form)
{
    TModalWatcher watcher([](QWidget* w) {
        auto* chooser = qobject_cast<TFormSelSwitch*>(w);
        ASSERT_NE(chooser, nullptr);
        chooser->DataList()->setCurrentRow(0);
        // The name field is cleared before typing, so the new text replaces the old name.
        chooser->EditName()->setText(QString());
        QTest::keyClicks(chooser->EditName(), "Nuevo");
        chooser->ButtonOk()->click();
    });
    form.ChooseSwitch(0);
}

TEST(EDEvent, SwitchRenamesAreSavedByApplyAndDroppedByCancel)
{
    TEditorFixture f;
    QTemporaryDir folder;
    const std::filesystem::path project = folder.path().toStdString();
    // The first save writes TFPLAY.ldb into the temporary folder; its bytes are the reference for
    // the cancel case.
    f.DataBase.SaveToProject(project);
    const QString file = folder.filePath(QStringLiteral("TFPLAY.ldb"));
    const QByteArray before = fileBytes(file);
    ASSERT_FALSE(before.isEmpty());
    ScopedMessageService messages;
    // Saving and reloading the database go through the project folder, so both the disk and memory
    // can be checked.
    auto wire = [&](TFormEDEvent& form) {
        form.SaveDataBase = [&] { f.DataBase.SaveToProject(project); };
        form.ReloadDataBase = [&] { f.DataBase.LoadFromProject(project); };
    };
    {
        wire(f.Form);
        f.Show();
        // The rename changes the in-memory database at once and marks NamesChanged.
        renameSwitchInChooser(f.Form);
        EXPECT_TRUE(f.Form.NamesChanged);
        EXPECT_EQ(f.DataBase.Switches().Find(1)->Name, "Nuevo");
        // Confirming the discard reloads the database from disk and writes nothing.
        messages.fake.answers = {MessageAnswer::Yes};
        f.Form.reject();
        EXPECT_FALSE(f.Form.isVisible());
    }
    EXPECT_EQ(fileBytes(file), before) << "cancelled: the file as it was";
    EXPECT_EQ(f.DataBase.Switches().Find(1)->Name, "s1") << "and the names as on disk";

    // A second editor, without map or tree, where OK should save the renamed switch straight away
    // and clear NamesChanged.
    TFormEDEvent again;
    again.DataBase = &f.DataBase;
    again.Event.Name = "EV0005";
    wire(again);
    again.show();
    QApplication::processEvents();
    renameSwitchInChooser(again);
    again.findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    EXPECT_FALSE(again.NamesChanged);
    // A separate database loaded from the folder shows what reached the disk.
    TVudDataBase saved;
    saved.LoadFromProject(project);
    EXPECT_EQ(saved.Switches().Find(1)->Name, "Nuevo") << "confirmed: saved at once";

    // A save that fails keeps the editor open and reloads nothing.
    TFormEDEvent failing;
    failing.DataBase = &f.DataBase;
    // The thrown EVudError's text is shown as a message; the form stays open and ReloadDataBase is
    // never called.
    failing.SaveDataBase = [] { throw EVudError("No se puede escribir TFPLAY.ldb"); };
    bool reloaded = false;
    failing.ReloadDataBase = [&] { reloaded = true; };
    failing.show();
    QApplication::processEvents();
    renameSwitchInChooser(failing);
    failing.findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    EXPECT_TRUE(failing.isVisible());
    EXPECT_FALSE(reloaded);
    ASSERT_FALSE(messages.fake.shown.isEmpty());
    EXPECT_EQ(messages.fake.shown.back().text, QStringLiteral("No se puede escribir TFPLAY.ldb"));
}

} // namespace

namespace {
// The project's breakpoints follow the lines the editor inserts or deletes, and come back when
// the editor is cancelled without applying them.
TEST(EDEvent, BreakpointsFollowEditsThatAreAppliedOnly)
{
    // The store is installed for the whole process and removed at the end, so later tests run
    // without it.
    TBreakpoints store;
    SetScriptBreakpointStore(&store);
    std::string error;
    // The place is set once, before either run, so both runs start from the same breakpoint.
    store.Set(*ParseScriptPlace("1:5:1:3", error), true);
    ScopedMessageService messages;
    // One Yes is queued for each run's reject.
    messages.fake.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    auto run = [&](bool apply) {
        TEditorFixture f;
        // Three message lines and a closing line with code 0.
        f.Form.Event.Pages.At(0)->Script.Lines = {
            {ccMessage, 0, "a"}, {ccMessage, 0, "b"}, {ccMessage, 0, "c"}, {0, 0}};
        f.Show();
        // Row 2, the third line, carries the breakpoint.
        EXPECT_EQ(f.Form.ScriptList()->Model().MarkedRows(), std::vector<int>{2});
        f.Form.ScriptList()->SetCursorRow(0);
        f.Form.ScriptCommands()->UpdateActions();
        // Deleting row 0 moves the breakpoint up one line in the store at once.
        f.Form.ScriptCommands()->DeleteAction()->trigger();
        EXPECT_EQ(store.LinesOf(ScriptOf(*ParseScriptPlace("1:5:1:1", error))),
                  std::vector<int>{2});
        if (apply)
            f.Form.ButtonApplyClick();
        f.Form.reject();
    };
    run(false);
    EXPECT_EQ(store.Places().size(), 1u);
    EXPECT_TRUE(store.Has(*ParseScriptPlace("1:5:1:3", error))) << "cancelled: back on line 3";
    run(true);
    EXPECT_TRUE(store.Has(*ParseScriptPlace("1:5:1:2", error))) << "applied: on line 2 now";
    SetScriptBreakpointStore(nullptr);
}
} // namespace
