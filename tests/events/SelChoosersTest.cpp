/*
 * Drives the record choosers as a user would and checks both the widgets and the database. The
 * switch tests build a database of 45 named switches, so pages split 20, 20 and 5. Modal dialogs
 * opened by a button are answered through TModalWatcher callbacks, set up before the button call
 * that opens them. The message service is faked, so questions and refusals can be counted and
 * answered without a window. The character and tile tests check where each chooser opens and what
 * a click or key picks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "DataBase.h"
#include "DataMaxChange.h"
#include "EvCmdTestKit.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MessageService.h"
#include "PickerTestProject.h"
#include "SelEvChar.h"
#include "SelReplChip.h"
#include "SelSwitch.h"
#include "TextCodec.h"

namespace {

// Item texts in row order; an empty list gives an empty QStringList.
QStringList texts(QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

struct TSwitchFixture {
    QApplication& App = evCmdApp();
    TFreshMemory Memory;
    TVudDataBase DataBase;
    TSwitchFixture()
    {
        DataBase.Reset();
        // Every switch is named "s" plus its ID, so the expected texts below can be read off the
        // ID.
        for (int id = 1; id <= 45; ++id)
            DataBase.Switches().Obtain(id)->Name = "s" + std::to_string(id);
    }
};

// Raises the count in the record count dialog that ButtonMax opens.
void changeCount(TFormSelNamedRecord& form, int count)
{
    // The watcher is created before ButtonMaxClick, so the callback can set the count and press OK
    // on the dialog that call opens.
    TModalWatcher watcher([count](QWidget* w) {
        auto* dialog = qobject_cast<TFormDataMaxChange*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->EditCount()->setValue(count);
        dialog->ButtonOk()->click();
    });
    form.ButtonMaxClick();
}

TEST(SelSwitch, PagesOfTwentyEndAtTheLastSwitch)
{
    TSwitchFixture f;
    TFormSelSwitch form(nullptr, &f.DataBase);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Interruptor"));
    EXPECT_EQ(texts(form.GroupList()),
              QStringList({"[ 0001 - 0020 ]", "[ 0021 - 0040 ]", "[ 0041 - 0045 ]"}));
    EXPECT_EQ(form.ChosenID(), 1);
    // The third page holds only IDs 41 to 45, the last switch, not a full page of 20.
    form.GroupList()->setCurrentRow(2);
    EXPECT_EQ(texts(form.DataList()),
              QStringList({"0041:s41", "0042:s42", "0043:s43", "0044:s44", "0045:s45"}));

    // F4 and F5 cross pages, the keys as well as Ctrl with them.
    form.GroupList()->setCurrentRow(0);
    // Row 19 of the first page is ID 20, so F5 must move on to the second page to reach 21.
    form.DataList()->setCurrentRow(19);
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(form.ChosenID(), 21);
    EXPECT_EQ(form.GroupList()->currentRow(), 1);
    EXPECT_EQ(form.DataList()->currentRow(), 0);
    QTest::keyClick(&form, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(form.ChosenID(), 20);
    // After Ctrl+F4 the cursor is on ID 20; row 0 makes it ID 1, the first switch, where
    // SelectPrevious has nowhere to go.
    form.DataList()->setCurrentRow(0);
    form.SelectPrevious();
    EXPECT_EQ(form.ChosenID(), 1) << "nothing before the first";

    // The chosen ID is remembered on "Aceptar" and the next chooser opens on it.
    form.GroupList()->setCurrentRow(2);
    // Page 2, row 3 is ID 41 + 3 = 44.
    form.DataList()->setCurrentRow(3);
    form.ButtonOk()->click();
    TFormSelSwitch next(nullptr, &f.DataBase);
    next.show();
    EXPECT_EQ(next.ChosenID(), 44);
    EXPECT_EQ(next.GroupList()->currentRow(), 2);
}

TEST(SelSwitch, CountAndNamesReachTheDataBaseOnlyWhenApplied)
{
    TSwitchFixture f;
    {
        TFormSelSwitch form(nullptr, &f.DataBase);
        form.show();
        // The raised count is only in the form's working copy until applied.
        changeCount(form, 60);
        EXPECT_EQ(form.WorkingCount(), 60);
        EXPECT_EQ(form.GroupList()->count(), 3) << "60 switches fill three pages of 20";
        EXPECT_EQ(form.GroupList()->item(2)->text(), QStringLiteral("[ 0041 - 0060 ]"));
        EXPECT_TRUE(form.ButtonApply()->isEnabled());
        form.EditName()->setText(QString());
        QTest::keyClicks(form.EditName(), "Puerta");
        EXPECT_EQ(form.DataList()->currentItem()->text(), QStringLiteral("0001:Puerta"));
        // Rejecting drops both the new count and the typed name.
        form.reject();
    }
    EXPECT_EQ(f.DataBase.Switches().Count(), 45) << "cancelled: nothing applied";
    EXPECT_EQ(f.DataBase.Switches().Find(1)->Name, "s1");

    TFormSelSwitch form(nullptr, &f.DataBase);
    form.show();
    changeCount(form, 60);
    form.ButtonApply()->click();
    EXPECT_TRUE(form.NamesChanged);
    EXPECT_FALSE(form.ButtonApply()->isEnabled());
    ASSERT_EQ(f.DataBase.Switches().Count(), 60);
    for (int id = 46; id <= 60; ++id)
        EXPECT_NE(f.DataBase.Switches().Find(id), nullptr) << id;
    // Once Apply is done, later edits are pending again until Apply or OK.
    QTest::keyClicks(form.EditName(), "!");
    EXPECT_EQ(f.DataBase.Switches().Find(1)->Name, "s1");
    form.ButtonOk()->click(); // "Aceptar" applies what is pending
    EXPECT_EQ(f.DataBase.Switches().Find(1)->Name, "s1!");

    // Lowering asks first; "No" keeps the count.
    ScopedMessageService messages;
    messages.fake.answers << MessageAnswer::No;
    TFormSelSwitch lower(nullptr, &f.DataBase);
    lower.show();
    // No ASSERT here: the lowered count triggers a question answered "No" by the fake service, so
    // the count stays at 60.
    TModalWatcher watcher([](QWidget* w) {
        auto* dialog = qobject_cast<TFormDataMaxChange*>(w);
        dialog->EditCount()->setValue(10);
        dialog->ButtonOk()->click();
    });
    lower.ButtonMaxClick();
    EXPECT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(lower.WorkingCount(), 60);
}

// Names are stored as Windows-1252: typing cannot put in what it cannot hold, pasting is refused
// with a message, and nothing is stored mangled.
TEST(SelSwitch, NamesTheCodePageCannotHoldAreRefused)
{
    TSwitchFixture f;
    ScopedMessageService messages;
    // With no variables the chooser has no pages, and OK leaves ChosenID at 0.
    f.DataBase.Variables().Clear();
    TFormSelVariable empty(nullptr, &f.DataBase);
    empty.show();
    EXPECT_EQ(empty.GroupList()->count(), 0) << "no variables: an empty chooser";
    empty.ButtonOk()->click();
    EXPECT_EQ(empty.ChosenID(), 0);

    TFormSelSwitch form(nullptr, &f.DataBase);
    form.show();
    // Omega has no Windows-1252 code, so typing it leaves the name unchanged.
    typeText(form.EditName(), QStringLiteral("Ω"));
    EXPECT_EQ(form.EditName()->text(), QStringLiteral("s1"));
    QApplication::clipboard()->setText(QStringLiteral("Llave Ω"));
    form.PasteName();
    EXPECT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(form.WorkingNames()[0], QStringLiteral("s1"));
    // "ñ" fits the code page and is stored as the single byte 0xF1.
    QApplication::clipboard()->setText(QStringLiteral("Llave ñ"));
    form.PasteName();
    form.ButtonOk()->click();
    EXPECT_EQ(f.DataBase.Switches().Find(1)->Name, "Llave \xF1");
}

// "Buscar usos" lists the uses of the chosen switch, the edited map as it is in memory; a double
// click on a map's row opens that map.
TEST(SelSwitch, FindsTheUsesOfTheChosenSwitch)
{
    TSwitchFixture f;
    // Two places that use switches: common event 3 and event 6 on map 4, which is given only in
    // memory through form.Map.
    TVudCommonEventItem* common = f.DataBase.CommonEvents().Obtain(3);
    common->Script.Lines = {{10210, 0, "", {1, 2, 9, 0}}, {0, 0}};
    TVudMapTree tree;
    tree.ClearTree();
    TVudMapTreeItem* node = tree.AddMap(0, 4);
    node->Name = "Cueva";
    node->NodeType = ntMap;
    TVudMap map;
    map.Clear();
    map.ID = 4;
    TVudEventItem* door = map.Events.Obtain(6);
    door->Pages.ItemByID(1)->Script.Lines = {
        {11410, 0, "", {5}}, {12010, 0, "", {0, 7, 0, 0, 0, 0}}, {0, 0}};
    int opened = 0, event = 0;
    SetOpenMapHandler([&](int id, int eventID) { opened = id, event = eventID; });

    TFormSelSwitch form(nullptr, &f.DataBase);
    form.MapTree = &tree;
    form.Map = &map;
    form.show();
    form.GroupList()->setCurrentRow(0);
    // Row 6 of the first page chooses switch 7.
    form.DataList()->setCurrentRow(6);
    QStringList rows;
    TModalWatcher watcher([&](QWidget* w) {
        auto* list = w->findChild<QTreeWidget*>(QStringLiteral("UsesList"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << list->topLevelItem(i)->text(c);
            rows << cells.join(QLatin1Char('/'));
        }
        // Double-clicking the map's row is what should call the open-map handler with map 4 and
        // event 6.
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    });
    form.ButtonUsesClick();
    EXPECT_EQ(rows, QStringList({"0004:Cueva/6/1/2", QStringLiteral("Evento común/3/0/1")}));
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(event, 6);
    // Clears the handler so later tests do not write to the captured locals, which go out of
    // scope.
    SetOpenMapHandler({});
}

TEST(SelEvChar, TilePagesAndCharacterSetsOpenWhereTheyShould)
{
    evCmdApp();
    PickerTestProject project;
    project.Picture(false, "CharSet", "Heroe.png", 288, 256);
    project.Picture(true, "CharSet", "Aldeano.png", 288, 256);

    TFormSelEvChar tiles;
    tiles.TileIndex = 5;
    tiles.show();
    // The three chip-set entries come first, then project character sets; the RTP one is marked "
    // <RTP>".
    EXPECT_EQ(texts(tiles.IconList()).mid(0, 5),
              QStringList({"* ChipSet 1", "* ChipSet 2", "* ChipSet 3", "Heroe", "Aldeano <RTP>"}));
    EXPECT_EQ(tiles.IconList()->currentRow(), 0);
    EXPECT_TRUE(tiles.ShowsTiles());
    tiles.IconList()->setCurrentRow(1);
    // Choosing the second chip set keeps the tile's offset within a block of 48: 5 becomes 48 + 5
    // = 53.
    EXPECT_EQ(tiles.TileIndex, 53);
    EXPECT_TRUE(tiles.FileName.isEmpty());
    // Without a tile set nothing is drawn, but a click still chooses.
    tiles.TilePanelMouseDown(40, 70);
    EXPECT_EQ(tiles.TileIndex, 48 + 2 * 6 + 1);

    // Opens on the character set by name, row 4, and shows characters rather than tiles.
    TFormSelEvChar rtp;
    rtp.FileName = QStringLiteral("Aldeano");
    rtp.CharIndex = 6;
    rtp.show();
    EXPECT_EQ(rtp.IconList()->currentRow(), 4);
    EXPECT_FALSE(rtp.ShowsTiles());
    rtp.CharPanelMouseDown(100, 70);
    EXPECT_EQ(rtp.CharIndex, 6);
    rtp.SetDirection(3);
    EXPECT_EQ(rtp.Direction, 3);

    // An unknown file falls back to the first chip set; its name is cleared and the tile index is
    // folded into one block of 48: 100 becomes 4.
    TFormSelEvChar gone;
    gone.FileName = QStringLiteral("Borrado");
    gone.TileIndex = 100;
    gone.show();
    EXPECT_EQ(gone.IconList()->currentRow(), 0);
    EXPECT_TRUE(gone.FileName.isEmpty());
    EXPECT_EQ(gone.TileIndex, 100 % 48);
}

TEST(SelReplChip, OpensScrolledToTheTileAndChoosesByClick)
{
    evCmdApp();
    TFormSelReplChip form;
    form.setWindowTitle(QStringLiteral("Reemplazar con"));
    form.Layer = 1;
    form.TileIndex = 60;
    form.show();
    // Tile 60 lies in row 10 of a six-column board of 32-pixel tiles; row 10 starts at 320 pixels
    // and the view is scrolled to 128 pixels above that, 192.
    EXPECT_EQ(form.ScrollArea()->verticalScrollBar()->value(), 10 * 32 - 128);
    // Column 5, row 23: 23 * 6 + 5 = 143.
    form.BoardMouseDown(5 * 32 + 3, 23 * 32 + 3);
    EXPECT_EQ(form.TileIndex, 143);
    // x = 6 * 32 + 3 is past the sixth column, so the click chooses nothing.
    form.BoardMouseDown(6 * 32 + 3, 3);
    EXPECT_EQ(form.TileIndex, 143) << "outside the board";
    // The keyboard chooses as well.
    QWidget* board = form.findChild<QWidget*>(QStringLiteral("TileBoard"));
    QTest::keyClick(board, Qt::Key_Up);
    QTest::keyClick(board, Qt::Key_Left);
    // Up from 143 gives 137, and Left then gives 136.
    EXPECT_EQ(form.TileIndex, 136);
    QTest::keyClick(board, Qt::Key_Down);
    QTest::keyClick(board, Qt::Key_Down);
    // One Down gives 142, in row 23; the second has no row below and is ignored.
    EXPECT_EQ(form.TileIndex, 142) << "no row below the last";
    // The description numbers tiles from one, so index 142 reads as "Tile 143".
    EXPECT_EQ(board->accessibleDescription(), QStringLiteral("Tile 143"));
}

} // namespace
