/*
 * Tests that drive TScriptEditCommands over a TScriptListBox and a TScriptEditing on a six-line
 * script. They press its actions, keys and mouse buttons and use its text dialog, then check the
 * script, the list rows, the undo history and the Edited signal. Each test builds a fresh
 * TCommandsFixture, whose members are declared so each is built after the parts it links. Scripts
 * are compared by their saved bytes, so an undo must restore every field, not just the line count.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "CommandCodes.h"
#include "ScriptEditCommands.h"
#include "ScriptTextDialog.h"
#include "Stream.h"

namespace {

// Reuses a QApplication made elsewhere in the run, or makes one that lives to the end. argc and
// argv are static because QApplication keeps referring to them.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_events";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = qobject_cast<QApplication*>(QApplication::instance())
                                        ? qobject_cast<QApplication*>(QApplication::instance())
                                        : new QApplication(argc, argv);
    return *instance;
}

using L = TVudEventScriptLine;

// Returns fixed lines regardless of input: inserting gives a wait of 5 and editing a wait of 99,
// so a test can tell which happened from Params.
class TGivenLines : public TScriptCommandSource {
public:
    std::optional<TVudEventScriptList> NewCommand() override
    {
        TVudEventScriptList s;
        s.Add(L(ccWait, 0, "", {5}));
        return s;
    }
    std::optional<TVudEventScriptList> EditCommand(const TVudEventScriptList&) override
    {
        TVudEventScriptList s;
        s.Add(L(ccWait, 0, "", {99}));
        return s;
    }
};

// Serialises the whole script, so two scripts compare equal only when every saved field matches.
std::vector<uint8_t> bytes(const TVudEventScriptList& s)
{
    TWriter w;
    s.SaveToBlock(w);
    return w.Buf;
}

struct TCommandsFixture {
    // App is declared first so the QApplication exists before the Box widget is built.
    QApplication& App = app();
    TVudEventScriptList Script;
    TEventScriptConverter Names;
    TScriptListBox Box;
    TScriptEditing Editing{Script, Box.Model(), Names, TPasteFilter::MapEvent};
    TGivenLines Source;
    TScriptEditCommands Commands{&Box, &Editing, &Source};

    TCommandsFixture()
    {
        // Rows: 0 the if, 1 its message, 2 the block end, 3 the if's end, 4 a wait, 5 the script's
        // end.
        Script.Lines = {L(ccIf, 0, "", {0, 5}), L(ccMessage, 1, "Hola"), L(ccBlockEnd, 1),
                        L(ccIfEnd, 0),          L(ccWait, 0, "", {10}),  L(ccEnd, 0)};
        Box.resize(300, 200);
        Editing.Refill();
        Box.RowsChanged();
        // The clipboard starts empty, so Paste starts disabled.
        QApplication::clipboard()->clear();
    }
    // The keyboard tests need the box shown and focused, or QTest's key clicks do not reach it.
    void Show()
    {
        Box.show();
        Box.activateWindow();
        Box.setFocus();
        QApplication::processEvents();
    }
    void Key(QKeyCombination key) { QTest::keyClick(&Box, key.key(), key.keyboardModifiers()); }
    // A press carries its button as held; a release holds none. Events go straight to the
    // viewport, where the list handles the mouse.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button)
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), Box.viewport()->mapToGlobal(QPointF(at)), button, buttons,
                      {});
        QApplication::sendEvent(Box.viewport(), &e);
    }
};

// Separators are skipped and '&' mnemonic marks removed, so labels compare as plain text.
QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text().remove('&');
    return out;
}

TEST(ScriptEditCommands, CopyAndPasteGoThroughTheClipboard)
{
    TCommandsFixture f;
    QSignalSpy edited(&f.Commands, &TScriptEditCommands::Edited);
    f.Box.SetCursorRow(0);
    f.Commands.UpdateActions();
    EXPECT_FALSE(f.Commands.PasteAction()->isEnabled());
    ASSERT_TRUE(f.Commands.CopyAction()->isEnabled());
    // Copying from row 0 takes the whole if block, as the paste below shows.
    f.Commands.CopyAction()->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat(QString::fromLatin1(kEventCommandMimeType)));

    f.Box.SetCursorRow(5); // the end of the script
    f.Commands.UpdateActions();
    EXPECT_FALSE(f.Commands.DeleteAction()->isEnabled());
    ASSERT_TRUE(f.Commands.PasteAction()->isEnabled());
    f.Commands.PasteAction()->trigger();
    // Pasting at row 5 inserts the copied rows 0 to 3 before the end line: 6 + 4 = 10 lines, with
    // the if now at row 5.
    EXPECT_EQ(f.Script.Count(), 10);
    EXPECT_EQ(f.Box.Model().Count(), 10);
    EXPECT_EQ(f.Script.Line(5)->Code, ccIf);
    EXPECT_EQ(edited.count(), 1);

    // A foreign block under our type pastes nothing.
    auto* junk = new QMimeData;
    // The data is under the event-command type but the test expects no lines and no further Edited
    // from pasting it.
    junk->setData(QString::fromLatin1(kEventCommandMimeType), QByteArray("\xff\xff\xff\x7f", 4));
    QApplication::clipboard()->setMimeData(junk);
    f.Commands.PasteAction()->trigger();
    EXPECT_EQ(f.Script.Count(), 10);
    EXPECT_EQ(edited.count(), 1);
}

TEST(ScriptEditCommands, DoubleClickInsertsAndLabelsOfferOnlySelectAll)
{
    TCommandsFixture f;
    // On row 3 every editing action is off and only Select All stays on.
    f.Box.SetCursorRow(3); // ":FIN"
    f.Commands.UpdateActions();
    for (QAction* a :
         {f.Commands.InsertAction(), f.Commands.EditAction(), f.Commands.CutAction(),
          f.Commands.CopyAction(), f.Commands.PasteAction(), f.Commands.DeleteAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(f.Commands.SelectAllAction()->isEnabled());
    emit f.Box.DoubleClicked(); // disabled: nothing
    EXPECT_EQ(f.Script.Count(), 6);

    f.Box.SetCursorRow(4);
    // Inserting on row 4 puts the source's wait of 5 at row 4 and pushes the old wait to row 5, so
    // 6 lines become 7.
    emit f.Box.DoubleClicked();
    EXPECT_EQ(f.Script.Count(), 7);
    EXPECT_EQ(f.Script.Line(4)->Params, (std::vector<int32_t>{5}));
    EXPECT_EQ(f.Box.Model().Text(4), f.Names.GetLineText(*f.Script.Line(4)));
}

TEST(ScriptEditCommands, EveryEditIsUndoneAndRedoneFromTheKeyboard)
{
    // Each case places the cursor, presses one key, then checks undo and redo of that one step.
    struct {
        const char* What;
        int Cursor;
        QKeyCombination Key;
    } cases[] = {
        {"insert", 4, Qt::Key_Return},
        {"edit", 0, Qt::Key_Space},
        {"cut", 0, Qt::CTRL | Qt::Key_X},
        {"paste", 1, Qt::CTRL | Qt::Key_V}, // into the branch's body
        {"delete", 4, Qt::Key_Delete},
    };
    for (const auto& c : cases) {
        TCommandsFixture f;
        f.Show();
        QSignalSpy edited(&f.Commands, &TScriptEditCommands::Edited);
        // Paste needs a filled clipboard, so the wait on row 4 is copied first. Copying leaves no
        // undo step, which the check below confirms.
        if (c.Key.key() == Qt::Key_V) {
            f.Box.SetCursorRow(4);
            f.Key(Qt::CTRL | Qt::Key_C);
        }
        f.Box.SetCursorRow(c.Cursor);
        const std::vector<uint8_t> before = bytes(f.Script);
        EXPECT_FALSE(f.Commands.UndoAction()->isEnabled()) << c.What;
        f.Key(c.Key);
        const std::vector<uint8_t> after = bytes(f.Script);
        // Redo must bring back the cursor row after the edit as well as the lines.
        const int cursorAfter = f.Box.Model().ItemIndex();
        ASSERT_NE(after, before) << c.What;
        ASSERT_EQ(edited.count(), 1) << c.What;
        EXPECT_TRUE(f.Commands.UndoAction()->isEnabled()) << c.What;
        EXPECT_FALSE(f.Commands.RedoAction()->isEnabled()) << c.What;

        // Undo and redo run twice, once for each redo shortcut, and each pass must land on the
        // same bytes and cursor.
        for (QKeyCombination redo : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
            f.Key(Qt::CTRL | Qt::Key_Z);
            EXPECT_EQ(bytes(f.Script), before) << c.What;
            EXPECT_EQ(f.Box.Model().ItemIndex(), c.Cursor) << c.What;
            EXPECT_FALSE(f.Commands.UndoAction()->isEnabled()) << c.What;
            EXPECT_TRUE(f.Commands.RedoAction()->isEnabled()) << c.What;
            f.Key(redo);
            EXPECT_EQ(bytes(f.Script), after) << c.What;
            EXPECT_EQ(f.Box.Model().ItemIndex(), cursorAfter) << c.What;
        }
        // One edit, two undos and two redos give 5 signals.
        EXPECT_EQ(edited.count(), 5) << c.What; // undo and redo mark the editor modified too
        ASSERT_EQ(f.Box.Model().Count(), f.Script.Count()) << c.What;
        // Each row is checked against the converter's text, so every step must re-render the list.
        for (int i = 0; i < f.Script.Count(); ++i)
            EXPECT_EQ(f.Box.Model().Text(i), f.Names.GetLineText(*f.Script.Line(i)))
                << c.What << " row " << i;
    }
}

TEST(ScriptEditCommands, TheMenuOffersUndoUntilAnotherPageIsShown)
{
    TCommandsFixture f;
    EXPECT_EQ(menuTexts(f.Commands.Menu()),
              (QStringList{"Insertar", "Modificar", "Cortar", "Copiar", "Pegar", "Eliminar",
                           "Seleccionar Todo", "Editar como texto...", "Deshacer", "Rehacer"}));
    f.Box.SetCursorRow(4);
    // The first delete removes the wait; the end line then sits on row 4, so the second delete is
    // refused.
    f.Commands.DeleteAction()->trigger();
    f.Commands.DeleteAction()->trigger(); // the end of the script: refused, no step
    ASSERT_EQ(f.Commands.History().Size(), 1u);

    // Renamed switches re-render the rows; the lines, and so the history, stay.
    f.Commands.NamesChanged();
    // After the re-render the single step can still be undone, from 5 lines back to 6, and redone.
    EXPECT_TRUE(f.Commands.UndoAction()->isEnabled());
    f.Commands.UndoAction()->trigger();
    EXPECT_EQ(f.Script.Count(), 6);
    f.Commands.RedoAction()->trigger();
    EXPECT_EQ(f.Script.Count(), 5);

    // The lines are replaced behind the commands' back. PageShown refills the list, puts the
    // cursor on row 0 and clears the history, so Undo changes nothing.
    f.Script.Lines = {L(ccWait, 0, "", {1}), L(ccWait, 0, "", {2}), L(ccEnd, 0)};
    f.Commands.PageShown();
    EXPECT_FALSE(f.Commands.UndoAction()->isEnabled());
    EXPECT_FALSE(f.Commands.RedoAction()->isEnabled());
    EXPECT_EQ(f.Box.Model().Count(), 3);
    EXPECT_EQ(f.Box.Model().ItemIndex(), 0);
    f.Commands.UndoAction()->trigger();
    EXPECT_EQ(f.Script.Count(), 3);
}

TEST(ScriptEditCommands, TheMenuOpensOnTheRightButtonsReleaseOverTheList)
{
    TCommandsFixture f;
    f.Show();
    QMenu* menu = f.Commands.Menu();
    const int h = f.Box.RowHeight();
    // The middle of row 4; with a row height of 16 this is y = 72.
    const QPoint onRow4(20, 4 * h + h / 2);

    // A right press ends a drag and moves the cursor; moving off before the release calls the menu
    // off.
    f.Mouse(QEvent::MouseButtonPress, QPoint(20, h / 2), Qt::LeftButton);
    ASSERT_TRUE(f.Box.Dragging());
    // The right press cancels the drag begun by the left press and moves the cursor to row 4.
    f.Mouse(QEvent::MouseButtonPress, onRow4, Qt::RightButton);
    EXPECT_FALSE(f.Box.Dragging());
    EXPECT_EQ(f.Box.Model().ItemIndex(), 4);
    // Released 30 pixels below the viewport, the right button opens no menu.
    f.Mouse(QEvent::MouseButtonRelease, QPoint(20, f.Box.viewport()->height() + 30),
            Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());

    // The press's own request does not open it; the release over the list does, at the pointer.
    f.Mouse(QEvent::MouseButtonPress, onRow4, Qt::RightButton);
    // A mouse-kind context request during the press does not open the menu; only the release over
    // the list does.
    QContextMenuEvent pressRequest(QContextMenuEvent::Mouse, onRow4,
                                   f.Box.viewport()->mapToGlobal(onRow4));
    QApplication::sendEvent(f.Box.viewport(), &pressRequest);
    EXPECT_FALSE(menu->isVisible());
    f.Mouse(QEvent::MouseButtonRelease, onRow4, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    // The menu opens at the pointer's global position.
    EXPECT_EQ(menu->pos(), f.Box.viewport()->mapToGlobal(onRow4));
    menu->hide();

    // The menu key: at the list's top-left corner.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          f.Box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&f.Box, &key);
    EXPECT_TRUE(menu->isVisible());
    // A keyboard request opens the menu at the viewport's top-left corner, not at the event's (5,
    // 5).
    EXPECT_EQ(menu->pos(), f.Box.viewport()->mapToGlobal(QPoint(0, 0)));
    menu->hide();
}

// The whole script edited as text: a message changed in the text and accepted is one step in
// the list and its history, and undo brings the old message back. A text with an error keeps
// "Aceptar" off and names the line; cancelling changes nothing.
TEST(ScriptEditCommands, EditAsTextIsOneUndoStep)
{
    TCommandsFixture f;
    f.Show();
    QSignalSpy edited(&f.Commands, &TScriptEditCommands::Edited);
    const std::vector<uint8_t> before = bytes(f.Script);
    // The queued call runs once the modal dialog's event loop starts, finds the dialog as the
    // active modal widget and acts on it.
    auto inDialog = [&](const std::function<void(TScriptTextDialog&)>& act) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TScriptTextDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
        });
        f.Commands.EditAsTextAction()->trigger();
    };

    inDialog([](TScriptTextDialog& d) {
        QString text = d.Editor()->toPlainText();
        // In the text form the message inside the if is indented by two spaces.
        EXPECT_TRUE(text.contains(QStringLiteral("  message \"Hola\"\n"))) << text.toStdString();
        d.Editor()->setPlainText(
            text.replace(QStringLiteral("\"Hola\""), QStringLiteral("\"Adiós\"")));
        ASSERT_TRUE(d.AcceptButton()->isEnabled());
        d.AcceptButton()->click();
    });
    ASSERT_EQ(f.Script.Count(), 6);
    // The stored line keeps ó as the single byte 0xF3.
    EXPECT_EQ(f.Script.Line(1)->Text, "Adi\xF3s");
    EXPECT_EQ(f.Box.Model().Text(1), "  <>Mensaje:Adiós");
    // The whole text edit is one history step and one Edited signal.
    EXPECT_EQ(f.Commands.History().Size(), 1u);
    EXPECT_EQ(edited.count(), 1);
    f.Commands.UndoAction()->trigger();
    EXPECT_EQ(bytes(f.Script), before);
    EXPECT_EQ(f.Box.Model().Text(1), "  <>Mensaje:Hola");

    // Every text in this second dialog has an error, and the dialog is rejected, so the script
    // must stay as it was.
    inDialog([](TScriptTextDialog& d) {
        QString text = d.Editor()->toPlainText();
        d.Editor()->setPlainText(text.replace(QStringLiteral("message"), QStringLiteral("mesage")));
        EXPECT_FALSE(d.AcceptButton()->isEnabled());
        EXPECT_TRUE(d.ErrorLabel()->text().contains(
            QStringLiteral("línea 2, columna 3: orden desconocida \"mesage\"")))
            << d.ErrorLabel()->text().toStdString();
        // A battle's command has no place in a map event's script: named at its own line.
        d.Editor()->setPlainText(
            QStringLiteral("# the enemy\nwait tenths=1\n\n  @13110 0 [0, 0, 0, 0, 0] \"\"\nend\n"));
        EXPECT_FALSE(d.AcceptButton()->isEnabled());
        ASSERT_EQ(d.Errors().size(), 1u) << d.ErrorLabel()->text().toStdString();
        EXPECT_EQ(d.Errors()[0].Line, 4);
        // A script must keep its last line.
        d.Editor()->setPlainText(QStringLiteral("wait tenths=1\n"));
        EXPECT_FALSE(d.AcceptButton()->isEnabled());
        ASSERT_EQ(d.Errors().size(), 1u);
        EXPECT_EQ(d.Errors()[0].Line, 1);
        d.reject();
    });
    EXPECT_EQ(bytes(f.Script), before);
    EXPECT_EQ(edited.count(), 2); // the undo above, nothing since
}

} // namespace
