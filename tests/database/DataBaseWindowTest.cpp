/*
 * Drives the database window with Qt Test, mostly on the attributes page: tabs and the remembered
 * selection, renaming and filtering, resizing the record table, copy and paste through the
 * clipboard, the Apply, Cancel and OK cycle, and failed or damaged saves. Each test builds a
 * TDataBaseFixture, fills the attribute table, opens a shown window and checks both the widgets
 * and the database in memory or on disk. Modal dialogs are answered by TModalWatcher callbacks,
 * and message boxes by the scripted answers in Boxes.fake, which also records every box shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

#include "AtomicFile.h"
#include "DataBaseTestKit.h"
#include "DataMaxChange.h"
#include "DataMultiCopy.h"
#include "EDAttrib.h"
#include "EDGround.h"
#include "EDPlayer.h"
#include "HelpService.h"
#include "LoadProblems.h"

namespace {

// The EXPECT records a failure but lets the test go on, so a caller gets null when another page is
// showing.
TFormEDAttrib* attribPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDAttrib*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

// Rows count from 0, so in an unfiltered list row 3 is the record with ID 4.
void selectRow(TFormDataListPage* page, int row)
{
    page->DataList()->setCurrentIndex(page->ListModel().index(row));
}

// Replaces the whole attribute table with IDs 1..n named a1..an, so tests can tell records apart
// by name.
void setAttribCount(TVudDataBase& db, int n)
{
    db.Attribs().Clear();
    for (int id = 1; id <= n; ++id)
        db.Attribs().Obtain(id)->Name = "a" + std::to_string(id);
}

// Gives an empty array when the clipboard holds no MIME data at all.
QByteArray clipBytes(const QString& type)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime ? mime->data(type) : QByteArray();
}

} // namespace

TEST(DataBaseWindow, TabsCaptionsAndTheRememberedTabAndRecord)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 6);
    f.Save();
    {
        auto form = f.Open(TFormDataBase::tabHeroes);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Base de datos"));
        ASSERT_EQ(form->TabControl()->count(), 13);
        EXPECT_EQ(form->TabControl()->tabText(0), QStringLiteral("Héroes"));
        EXPECT_EQ(form->TabControl()->tabText(12), QStringLiteral("Eventos comunes"));
        EXPECT_NE(qobject_cast<TFormEDPlayer*>(form->Page()), nullptr);
        EXPECT_FALSE(form->ButtonApply()->isEnabled());
        // Ctrl+Shift+Tab on the first tab goes to the last, Ctrl+Tab back to the first.
        form->PreviousTab();
        EXPECT_EQ(form->TabControl()->currentIndex(), TFormDataBase::tabCommonEvents);
        form->NextTab();
        EXPECT_EQ(form->TabControl()->currentIndex(), TFormDataBase::tabHeroes);
        form->SelectTab(TFormDataBase::tabAttributes);
        auto* page = attribPage(*form);
        selectRow(page, 3);
        EXPECT_EQ(page->EditName()->text(), QStringLiteral("a4"));
        // F5 and F4 move the selection as the arrow keys do.
        QTest::keyClick(form.get(), Qt::Key_F5);
        // Starting on ID 4, F5 moves to 5 and F4 moves back to 4.
        EXPECT_EQ(page->SelectedRecord()->ID, 5);
        QTest::keyClick(form.get(), Qt::Key_F4);
        EXPECT_EQ(page->SelectedRecord()->ID, 4);
        form->ButtonCancel()->click();
    }
    // Built directly, not through Open, because Open would overwrite the remembered tab this part
    // checks.
    auto again = std::make_unique<TFormDataBase>(nullptr, f.DataBase, f.Folder);
    again->show();
    QApplication::processEvents();
    EXPECT_EQ(again->TabControl()->currentIndex(), TFormDataBase::tabAttributes);
    auto* page = attribPage(*again);
    EXPECT_EQ(page->SelectedRecord()->ID, 4);
    EXPECT_EQ(page->EditName()->text(), QStringLiteral("a4"));

    QUrl helped;
    // The test opener captures the URL, and it is reset to an empty function right after so later
    // tests are not affected.
    SetHelpOpenerForTests([&](const QUrl& url) { helped = url; });
    again->ButtonHelpClick();
    SetHelpOpenerForTests({});
    EXPECT_EQ(helped, HelpUrl(2 + TFormDataBase::tabAttributes));
}

TEST(DataBaseWindow, RenamingShowsInTheListAndTheFilterNarrowsIt)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 30);
    auto form = f.Open(TFormDataBase::tabAttributes);
    auto* page = attribPage(*form);
    selectRow(page, 2);
    page->EditName()->setText(QString());
    QTest::keyClicks(page->EditName(), "Fuego");
    // Each keystroke is written to the record at once; the list row reads as a four-digit ID, a
    // colon and the name.
    EXPECT_EQ(page->ListModel().index(2).data().toString(), QStringLiteral("0003:Fuego"));
    EXPECT_EQ(f.DataBase.Attribs().Find(3)->Name, "Fuego");
    // Eight characters at most, and only what the file can hold.
    page->EditName()->selectAll();
    QTest::keyClicks(page->EditName(), "Relampagos");
    EXPECT_EQ(page->EditName()->text(), QStringLiteral("Relampag"));
    EXPECT_EQ(page->EditName()->validator()->inherits("TCp1252Validator"), true);

    // The filter narrows the list model itself, so row numbers afterwards count only the rows
    // still shown.
    QTest::keyClicks(page->FilterBox(), "a2");
    QStringList shown;
    for (int r = 0; r < page->ListModel().rowCount(); ++r)
        shown << page->ListModel().index(r).data().toString();
    EXPECT_EQ(shown.first(), QStringLiteral("0002:a2"));
    EXPECT_EQ(shown.size(), 11); // a2 and a20..a29
    page->FilterBox()->clear();
    QTest::keyClicks(page->FilterBox(), "17");
    ASSERT_GE(page->ListModel().rowCount(), 1);
    // With 30 records, row 0 of the list filtered by "17" is record 17.
    selectRow(page, 0);
    EXPECT_EQ(page->SelectedRecord()->ID, 17);
}

TEST(DataBaseWindow, RecordCountGrowsAndShrinksAfterAsking)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 8);
    auto form = f.Open(TFormDataBase::tabAttributes);
    auto* page = attribPage(*form);
    {
        // Each watcher is scoped to one ButtonMaxClick call and handles the count dialog it opens.
        TModalWatcher watcher([](QWidget* w) {
            auto* d = qobject_cast<TFormDataMaxChange*>(w);
            ASSERT_NE(d, nullptr);
            // The dialog opens on the current count, 8.
            EXPECT_EQ(d->EditCount()->value(), 8);
            d->EditCount()->setValue(10);
            d->ButtonOk()->click();
        });
        page->ButtonMaxClick();
    }
    EXPECT_EQ(f.DataBase.Attribs().Count(), 10);
    // The test expects a newly added record to come with RateA 300.
    EXPECT_EQ(f.DataBase.Attribs().Find(10)->RateA, 300);
    EXPECT_EQ(page->ListModel().rowCount(), 10);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());

    // Shrinking asks; "No" keeps the dialog open, "Yes" deletes the records past the end.
    f.Boxes.fake.answers = {MessageAnswer::No, MessageAnswer::Yes};
    {
        TModalWatcher watcher([](QWidget* w) {
            auto* d = qobject_cast<TFormDataMaxChange*>(w);
            ASSERT_NE(d, nullptr);
            d->EditCount()->setValue(5);
            d->ButtonOk()->click();
            // The first OK was answered No, so the dialog must still be open for the second OK in
            // the same callback.
            EXPECT_TRUE(d->isVisible());
            d->ButtonOk()->click();
        });
        page->ButtonMaxClick();
    }
    ASSERT_EQ(f.Boxes.fake.shown.size(), 2);
    EXPECT_EQ(f.Boxes.fake.shown[0].text,
              QStringLiteral("Al reducir se perderan datos. ¿Está seguro?"));
    EXPECT_EQ(f.DataBase.Attribs().Count(), 5);
    EXPECT_EQ(page->ListModel().rowCount(), 5);
    // After the shrink from 8 to 5, the selection ends on record 1.
    EXPECT_EQ(page->SelectedRecord()->ID, 1);
}

TEST(DataBaseWindow, ShrinkingPastAUsedRecordShowsItsUsesFirst)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 8);
    // Item 1 refers to attribute 7, which a shrink to 5 would drop, so that use must be listed
    // before anything is deleted.
    TVudItemItem* sword = f.DataBase.Items().Obtain(1);
    sword->ItemType = 1;
    sword->Attributes.SetCount(7);
    sword->Attributes.Set(7, 1);
    auto form = f.Open(TFormDataBase::tabAttributes);
    auto* page = attribPage(*form);
    // Runs twice, pressing No and then Sí in the uses window; the scripted Yes answers the
    // confirmation box each time.
    for (const QString& answer : {QStringLiteral("&No"), QStringLiteral("&Sí")}) {
        f.Boxes.fake.answers = {MessageAnswer::Yes};
        QStringList rows;
        // The same watcher sees each modal window in turn: first the count dialog, then the uses
        // window, whose UsesList rows are read as columns 0 and 4 before the button matching
        // answer is clicked.
        TModalWatcher watcher([&](QWidget* w) {
            if (auto* d = qobject_cast<TFormDataMaxChange*>(w)) {
                d->EditCount()->setValue(5);
                d->ButtonOk()->click();
                return;
            }
            if (auto* list = w->findChild<QTreeWidget*>(QStringLiteral("UsesList")))
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') +
                                list->topLevelItem(i)->text(4);
            for (auto* b : w->findChildren<QPushButton*>())
                if (b->text() == answer)
                    b->click();
        });
        page->ButtonMaxClick();
        EXPECT_EQ(rows, QStringList{QStringLiteral("Items|Attributes[7]")});
        // Refusing keeps all 8 records, so the second pass shrinks from 8 again.
        EXPECT_EQ(f.DataBase.Attribs().Count(), answer == QStringLiteral("&No") ? 8 : 5);
    }
}

TEST(DataBaseWindow, MultiCopyOffersTheRecordsToTheEndAndPasteStopsAt5000)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 5000);
    auto form = f.Open(TFormDataBase::tabAttributes);
    auto* page = attribPage(*form);
    // With 5000 records and 4998 selected, only records 4998 to 5000 remain, so the count field is
    // capped at 3 and starts there.
    page->SelectID(4998);
    int offered = 0;
    {
        TModalWatcher watcher([&](QWidget* w) {
            auto* d = qobject_cast<TFormDataMultiCopy*>(w);
            ASSERT_NE(d, nullptr);
            offered = d->EditCount()->maximum();
            EXPECT_EQ(d->EditCount()->value(), 3);
            d->ButtonOk()->click();
        });
        page->DataMultiCopy();
    }
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(f.DataBase.Attribs().Count(), 5000);
    // Multi-copy fills only the clipboard and leaves the database as it was.
    EXPECT_FALSE(form->ButtonApply()->isEnabled()) << "copying changes nothing";
    const QByteArray block = clipBytes(QStringLiteral("application/x-taleforge-580"));
    ASSERT_FALSE(block.isEmpty());
    EXPECT_EQ(uint8_t(block[4]), 3); // the record count

    // Pasted at 4999, the third record would be 5001: it is dropped.
    page->SelectID(4999);
    // UpdateMenu refreshes the Paste action from the clipboard before its enabled state is
    // checked.
    page->UpdateMenu();
    ASSERT_TRUE(page->MenuDataPaste()->isEnabled());
    page->DataPaste();
    EXPECT_EQ(f.DataBase.Attribs().Count(), 5000);
    // The copied a4998 and a4999 land on IDs 4999 and 5000; the third record, a5000, would need ID
    // 5001 and is not pasted.
    EXPECT_EQ(f.DataBase.Attribs().Find(4999)->Name, "a4998");
    EXPECT_EQ(f.DataBase.Attribs().Find(5000)->Name, "a4999");
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}

TEST(DataBaseWindow, MalformedOrForeignBlocksPasteNothing)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 4);
    auto form = f.Open(TFormDataBase::tabAttributes);
    auto* page = attribPage(*form);
    selectRow(page, 1);
    page->DataCopy();
    const QByteArray good = clipBytes(QStringLiteral("application/x-taleforge-580"));
    // Needing more than 8 bytes keeps the edits to bytes 0 and 4 and the two-byte cut below inside
    // the block.
    ASSERT_GT(good.size(), 8);

    QByteArray twoClaimed = good;
    twoClaimed[4] = 2; // says two records, holds one
    QByteArray tail = good;
    tail[0] = char(uint8_t(tail[0]) + 3);
    tail.append("\x01\x02\x03", 3); // a record count of one with bytes left over
    QByteArray shortBlock = good.left(good.size() - 2);
    // Empty, too short, fewer records than claimed, bytes left over, cut short, and one fixed
    // pattern: each must leave record 4 and the count unchanged.
    const QByteArray cases[] = {QByteArray(), QByteArray("abc"),
                                twoClaimed,   tail,
                                shortBlock,   QByteArray::fromHex("ffffffff01000000")};
    selectRow(page, 3);
    for (const QByteArray& bytes : cases) {
        // The clipboard takes ownership of each QMimeData set on it, so none is deleted here.
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("application/x-taleforge-580"), bytes);
        QApplication::clipboard()->setMimeData(mime);
        page->DataPaste();
        // Record 4 is selected, so a paste wrongly accepted would overwrite a4; the failing case's
        // bytes are printed in hex.
        EXPECT_EQ(f.DataBase.Attribs().Find(4)->Name, "a4") << bytes.toHex().toStdString();
        EXPECT_EQ(f.DataBase.Attribs().Count(), 4);
    }
    // None of the refused pastes enabled Apply.
    EXPECT_FALSE(form->ButtonApply()->isEnabled());

    // Another page's format is not offered here.
    auto* mime = new QMimeData;
    // The good block under a neighbouring type: the attributes page enables Paste only for its own
    // type.
    mime->setData(QStringLiteral("application/x-taleforge-579"), good);
    QApplication::clipboard()->setMimeData(mime);
    page->UpdateMenu();
    EXPECT_FALSE(page->MenuDataPaste()->isEnabled());
}

TEST(DataBaseWindow, EveryKindOfEditEnablesApplyAndApplyingSaves)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 3);
    f.Save();
    // Each case names one kind of edit and performs it on a newly opened window.
    struct TCase {
        const char* what;
        std::function<void(TFormDataBase&)> edit;
    };
    const TCase cases[] = {
        {"name", [](TFormDataBase& form) { QTest::keyClicks(attribPage(form)->EditName(), "x"); }},
        {"number", [](TFormDataBase& form) { attribPage(form)->EditRate(2)->setValue(7); }},
        {"choice",
         [](TFormDataBase& form) {
             form.SelectTab(TFormDataBase::tabTerrains);
             auto* ground = qobject_cast<TFormEDGround*>(form.Page());
             ground->ComboTransparency()->setCurrentIndex(2);
             // setCurrentIndex does not emit activated, the signal sent for a user's choice, so it
             // is emitted by hand.
             emit ground->ComboTransparency()->activated(2);
         }},
        {"clear", [](TFormDataBase& form) { attribPage(form)->DataClear(); }},
        {"paste",
         [](TFormDataBase& form) {
             attribPage(form)->DataCopy();
             // Copies record 1 and pastes it over record 3, which the final check compares by
             // name.
             selectRow(attribPage(form), 2);
             attribPage(form)->DataPaste();
         }},
    };
    // Each window opens over the last applied state, so Apply starts disabled, and every Apply
    // must raise SaveCount on disk by exactly one.
    for (const TCase& c : cases) {
        auto form = f.Open(TFormDataBase::tabAttributes);
        selectRow(attribPage(*form), 0);
        ASSERT_FALSE(form->ButtonApply()->isEnabled()) << c.what;
        c.edit(*form);
        EXPECT_TRUE(form->ButtonApply()->isEnabled()) << c.what;
        // SaveCount comes from a fresh load of the folder, so it counts only saves that reached
        // the disk.
        const int saves = f.OnDisk()->System().SaveCount;
        form->ButtonApplyClick();
        EXPECT_FALSE(form->ButtonApply()->isEnabled()) << c.what;
        EXPECT_EQ(f.OnDisk()->System().SaveCount, saves + 1) << c.what;
        form->ButtonCancel()->click();
    }
    // Effects pile up across cases: ground 1's transparency comes from the choice case and record
    // 3's name from the paste case.
    const auto disk = f.OnDisk();
    EXPECT_EQ(disk->Grounds().Find(1)->CharTransparency, 2);
    EXPECT_EQ(disk->Attribs().Find(3)->Name, disk->Attribs().Find(1)->Name);
}

TEST(DataBaseWindow, CancelRestoresTheLastApplyAndOkKeepsEverything)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 3);
    f.Save();
    {
        auto form = f.Open(TFormDataBase::tabAttributes);
        auto* page = attribPage(*form);
        // Rate 0 is applied and survives Cancel; the rate 1 change, the clear and a record added
        // straight into the database all come after Apply and are undone.
        page->EditRate(0)->setValue(11);
        form->ButtonApplyClick();
        page->EditRate(1)->setValue(22);
        page->DataClear();
        f.DataBase.Attribs().Obtain(4);
        form->ButtonCancel()->click();
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(f.DataBase.Attribs().Count(), 3);
    EXPECT_EQ(f.DataBase.Attribs().Find(1)->RateA, 11);
    // RateB is expected back at 200, its value before the unapplied edit.
    EXPECT_EQ(f.DataBase.Attribs().Find(1)->RateB, 200);
    EXPECT_EQ(f.DataBase.Attribs().Find(1)->Name, "a1");
    {
        auto form = f.Open(TFormDataBase::tabAttributes);
        attribPage(*form)->EditRate(1)->setValue(33);
        // OK keeps the edit in memory and also writes it to the folder.
        form->ButtonOk()->click();
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(f.DataBase.Attribs().Find(1)->RateB, 33);
    EXPECT_EQ(f.OnDisk()->Attribs().Find(1)->RateB, 33);
}

TEST(DataBaseWindow, OkWithAFailingSaveKeepsTheWindowAndTheEdits)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 3);
    f.Save();
    auto form = f.Open(TFormDataBase::tabAttributes);
    attribPage(*form)->EditRate(0)->setValue(44);
    // The project folder disappears (a drive taken out): nothing can be written there.
    const std::filesystem::path moved = f.Folder.string() + "-away";
    // Moving the folder away makes the save fail while the window still points at the same path.
    std::filesystem::rename(f.Folder, moved);
    form->ButtonOk()->click();
    QApplication::processEvents();
    // A failed OK keeps the window open, shows one box and keeps the edit both in the database and
    // in the field.
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(f.Boxes.fake.shown.size(), 1);
    EXPECT_TRUE(f.Boxes.fake.shown[0].text.startsWith(
        QStringLiteral("No se pudo guardar la base de datos")));
    EXPECT_EQ(f.DataBase.Attribs().Find(1)->RateA, 44);
    EXPECT_EQ(attribPage(*form)->EditRate(0)->value(), 44);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
    form->ButtonApplyClick();
    EXPECT_TRUE(form->ButtonApply()->isEnabled()) << "a failed apply leaves something to apply";

    // With the folder back in place, the same OK succeeds and closes the window.
    std::filesystem::rename(moved, f.Folder);
    form->ButtonOk()->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(f.OnDisk()->Attribs().Find(1)->RateA, 44);
}

TEST(DataBaseWindow, ApplyOverADamagedDatabaseTellsWhereItsOriginalWent)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 2);
    f.Save();
    // The switches' section ID changed on the disk: the section is lost to the load, which reads
    // the rest and reports the file.
    const std::filesystem::path file = f.Folder / TVudDataBase::FileName;
    std::vector<uint8_t> bytes = ReadWholeFile(file);
    const std::vector<uint8_t> switches = {0x17, 0x03, 0x01, 0x01, 0x00};
    // The sequence must be in the saved file; only its first byte is overwritten, and
    // SaveFileAtomic writes the changed bytes back.
    const auto at = std::search(bytes.begin(), bytes.end(), switches.begin(), switches.end());
    ASSERT_NE(at, bytes.end());
    *at = 0x1E;
    SaveFileAtomic(file, bytes);
    // Lenient mode is on only for this load, so it reads past the damage and records a problem;
    // ForgetDamagedFiles first clears earlier damage records.
    SetLenientMode(true);
    ForgetDamagedFiles();
    f.DataBase.LoadFromProject(f.Folder);
    SetLenientMode(false);
    const auto problems = TakeLoadProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Reason, "falta la sección Interruptores");

    auto form = f.Open(TFormDataBase::tabAttributes);
    attribPage(*form)->EditRate(0)->setValue(55);
    // The first Apply after a damaged load keeps the file as it was under kDamagedFolderName and
    // reports that path in an information box.
    form->ButtonApplyClick();
    ASSERT_EQ(f.Boxes.fake.shown.size(), 1);
    const QString text = f.Boxes.fake.shown[0].text;
    EXPECT_EQ(f.Boxes.fake.shown[0].icon, MessageIcon::Information);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Se han guardado archivos que estaban dañados")))
        << text.toStdString();
    const std::filesystem::path kept = f.Folder / kDamagedFolderName;
    ASSERT_TRUE(std::filesystem::is_directory(kept));
    // The first entry of the kept folder is taken as the copy and compared byte for byte with the
    // changed file.
    const auto copy = std::filesystem::directory_iterator(kept)->path();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QString::fromStdString(copy.string()))))
        << text.toStdString();
    EXPECT_EQ(ReadWholeFile(copy), bytes) << "the damaged file as it was";

    // The next apply has nothing more to keep and says nothing.
    attribPage(*form)->EditRate(0)->setValue(56);
    form->ButtonApplyClick();
    EXPECT_EQ(f.Boxes.fake.shown.size(), 1);
    // Cleared again so this damage record does not reach later tests.
    ForgetDamagedFiles();
}

TEST(DataBaseWindow, StoredNamesLongerThanTheLimitAreShownWhole)
{
    TDataBaseFixture f;
    setAttribCount(f.DataBase, 2);
    f.DataBase.Attribs().Find(2)->Name = "Electricidad"; // twelve characters, the field takes eight
    auto form = f.Open(TFormDataBase::tabAttributes);
    auto* page = attribPage(*form);
    selectRow(page, 1);
    // A stored name longer than the field's 8-character limit is shown whole and does not count as
    // an edit.
    EXPECT_EQ(page->EditName()->text(), QStringLiteral("Electricidad"));
    EXPECT_FALSE(form->ButtonApply()->isEnabled());
    QTest::keyClick(page->EditName(), Qt::Key_Backspace);
    // Backspace writes the 11-character name; it is not cut to 8.
    EXPECT_EQ(f.DataBase.Attribs().Find(2)->Name, "Electricida");
    // Another record gets the field's own limit back.
    selectRow(page, 0);
    page->EditName()->selectAll();
    QTest::keyClicks(page->EditName(), "Relampagos");
    // On record 1 the limit is 8 again, so Relampagos is cut to Relampag.
    EXPECT_EQ(f.DataBase.Attribs().Find(1)->Name, "Relampag");
}
