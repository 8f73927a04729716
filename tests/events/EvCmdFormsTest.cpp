/*
 * Exercises three command forms directly: one for a choice list, one for a four-line message memo,
 * and a wait form used for the help and cancel checks. Each form is built from the descriptor of
 * its code, handed the lines to edit and then shown. The tests then type, paste, press keys or
 * click, and compare the Lines the form writes back. Values confirmed in one form seed the next
 * new form of the same code, so each test starts with a TFreshMemory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "CommandCodes.h"
#include "EvCmd10110.h"
#include "EvCmd10140.h"
#include "EvCmd11410.h"
#include "EvCmdTestKit.h"
#include "FixedMemo.h"
#include "HelpService.h"

namespace {

using L = TVudEventScriptLine;

TVudEventScriptList lines(std::vector<L> v)
{
    TVudEventScriptList l;
    l.Lines = std::move(v);
    return l;
}

// Builds a Form from the descriptor of code, sets the lines to edit and shows it. Show is where
// the form loads its values, so Lines must be set before it.
template <class Form> std::unique_ptr<Form> form(int32_t code, TVudEventScriptList given = {})
{
    evCmdApp();
    auto f = std::make_unique<Form>(*FindCommandDialog(code), nullptr);
    f->Lines = std::move(given);
    f->show(); // takes the remembered values, then the given line's
    return f;
}

const std::string kYes = "S\xED";

TEST(EvCmd10140, ANewCommandIsYesNoWithCancelAsTheSecondChoice)
{
    TFreshMemory memory;
    auto f = form<TFormEvCmd10140>(ccChoices);
    EXPECT_EQ(f->EditChoice(0)->text(), QStringLiteral("Sí"));
    // With two choices filled, only cancel buttons 1 and 2 can be picked, and a new command starts
    // with 2.
    EXPECT_TRUE(f->CancelButton(2)->isChecked());
    EXPECT_FALSE(f->CancelButton(3)->isEnabled()) << "only two choices are counted";
    f->ButtonOk()->click();
    // The head line lists the choice texts joined by a slash, followed by the cancel number. Each
    // choice gets a branch line with its zero-based index and a {10, 1} body, and the block ends
    // with the end line.
    EXPECT_EQ(f->Lines.Lines, lines({{ccChoices, 0, kYes + "/No", {2}},
                                     {ccChoiceBranch, 0, kYes, {0}},
                                     {10, 1},
                                     {ccChoiceBranch, 0, "No", {1}},
                                     {10, 1},
                                     {ccChoicesEnd, 0}})
                                  .Lines);
    // The texts are remembered for the next new one; a "/" cannot be typed into a choice.
    auto next = form<TFormEvCmd10140>(ccChoices);
    // The slash separates choices in the head line, so the edit drops it: typing a/b leaves ab.
    QTest::keyClicks(next->EditChoice(2), "a/b");
    EXPECT_EQ(next->EditChoice(2)->text(), QStringLiteral("ab"));
}

// Clearing choices 3 and 4 keeps choices 1 and 2 with their bodies; a cancel that pointed at
// choice 4 comes back to the last counted choice.
TEST(EvCmd10140, ClearingChoicesClampsTheCancelAndKeepsTheBodiesThatRemain)
{
    TFreshMemory memory;
    // Four choices at depth 1 with the cancel on the fourth; the first and third choices carry a
    // message body.
    auto f = form<TFormEvCmd10140>(ccChoices, lines({{ccChoices, 1, "a/b/c/d", {4}},
                                                     {ccChoiceBranch, 1, "a", {0}},
                                                     {ccMessage, 2, "uno"},
                                                     {10, 2},
                                                     {ccChoiceBranch, 1, "b", {1}},
                                                     {10, 2},
                                                     {ccChoiceBranch, 1, "c", {2}},
                                                     {ccMessage, 2, "tres"},
                                                     {10, 2},
                                                     {ccChoiceBranch, 1, "d", {3}},
                                                     {10, 2},
                                                     {ccChoicesEnd, 1}}));
    EXPECT_TRUE(f->CancelButton(4)->isChecked());
    // Clearing from the back leaves two counted choices. The cancel on 4 is clamped to 2, and
    // buttons 3 and 4 become disabled.
    f->EditChoice(3)->clear();
    f->EditChoice(2)->clear();
    EXPECT_TRUE(f->CancelButton(2)->isChecked());
    EXPECT_FALSE(f->CancelButton(3)->isEnabled());
    EXPECT_FALSE(f->CancelButton(4)->isEnabled());
    f->ButtonOk()->click();
    // The result is rebased to depth 0 and keeps only the branches that remain, with the message
    // still under the first.
    EXPECT_EQ(f->Lines.Lines, lines({{ccChoices, 0, "a/b", {2}},
                                     {ccChoiceBranch, 0, "a", {0}},
                                     {ccMessage, 1, "uno"},
                                     {10, 1},
                                     {ccChoiceBranch, 0, "b", {1}},
                                     {10, 1},
                                     {ccChoicesEnd, 0}})
                                  .Lines);
}

QString memoText(TFormEvCmd10110& f)
{
    return f.Memo()->toPlainText();
}

TEST(EvCmd10110, TheMemoHoldsFourLinesAndRefusesAFifth)
{
    TFreshMemory memory;
    auto f = form<TFormEvCmd10110>(ccMessage);
    TFixedMemo* memo = f->Memo();
    memo->setFocus();
    QTest::keyClicks(memo, "uno");
    // Five returns after the first word would make six lines. The memo stops at four, so the text
    // holds only three breaks before the last word.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "cuatro");
    EXPECT_EQ(memoText(*f), QStringLiteral("uno\n\n\ncuatro"));
    EXPECT_EQ(memo->ShownLineCount(), 4);

    // A long line wraps and counts as the lines it takes.
    memo->clear();
    // kColumns times three characters wrap to three shown lines. One return then reaches the
    // fourth line, and no further line can be started.
    QTest::keyClicks(memo, QString(TFormEvCmd10110::kColumns * 3, QLatin1Char('x')));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->ShownLineCount(), 4);
    QTest::keyClicks(memo, "y");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->ShownLineCount(), 4) << "no fifth line";

    // A paste that needs a fifth line is refused whole; one that fills the fourth line exactly
    // and ends in a line break goes in without that break.
    memo->clear();
    // The clipboard's five lines exceed the limit, so none of the text is inserted.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\nc\nd\ne"));
    memo->paste();
    EXPECT_EQ(memoText(*f), QString());
    // The CRLF counts as one break. The trailing break is dropped because d already fills the
    // fourth line.
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb\nc\nd\n"));
    memo->paste();
    EXPECT_EQ(memoText(*f), QStringLiteral("a\nb\nc\nd"));
    // Text the records cannot hold is refused too.
    memo->clear();
    QApplication::clipboard()->setText(QStringLiteral("Ω"));
    memo->paste();
    EXPECT_EQ(memoText(*f), QString());
}

// Each shown line becomes a line of the message; Ctrl+Enter confirms.
TEST(EvCmd10110, EditingShowsTheMessageAndGivesBackItsLines)
{
    TFreshMemory memory;
    // The first message line uses ccMessage and each further line ccMessageMore; the memo shows
    // them joined by line breaks.
    auto f = form<TFormEvCmd10110>(
        ccMessage, lines({{ccMessage, 0, "Hola"}, {ccMessageMore, 0, "qu\xE9 tal"}}));
    EXPECT_EQ(memoText(*f), QStringLiteral("Hola\nqué tal"));
    f->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(f->Memo(), Qt::Key_Return);
    typeText(f->Memo(), QStringLiteral("adiós"));
    QTest::keyClick(f->Memo(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    // The typed line becomes a third ccMessageMore line, and its text is compared in the records'
    // byte form.
    EXPECT_EQ(f->Lines.Lines, lines({{ccMessage, 0, "Hola"},
                                     {ccMessageMore, 0, "qu\xE9 tal"},
                                     {ccMessageMore, 0, "adi\xF3s"}})
                                  .Lines);

    // An empty message still opens with an empty memo and writes back its single ccMessage line
    // with empty text.
    auto empty = form<TFormEvCmd10110>(ccMessage, lines({{ccMessage, 0, ""}}));
    EXPECT_EQ(memoText(*empty), QString());
    empty->ButtonOk()->click();
    EXPECT_EQ(empty->Lines.Lines, lines({{ccMessage, 0, ""}}).Lines);
}

// "Ay&uda" and F1 open the help topic numbered as the command; Escape in the memo cancels.
TEST(EvCmdForms, HelpIsTheCommandsTopicAndEscapeCancels)
{
    TFreshMemory memory;
    QList<QUrl> opened;
    // The help opener is replaced, so both requests are collected rather than opened, and it is
    // reset before the checks run.
    SetHelpOpenerForTests([&](const QUrl& url) { opened << url; });
    auto wait = form<TFormEvCmd11410>(ccWait);
    wait->findChild<QPushButton*>(QStringLiteral("ButtonHelp"))->click();
    QTest::keyClick(wait.get(), Qt::Key_F1);
    SetHelpOpenerForTests({});
    ASSERT_EQ(opened.size(), 2);
    // The button and F1 both ask for the same URL, the one HelpUrl gives for the wait code.
    EXPECT_EQ(opened[0], HelpUrl(ccWait));
    EXPECT_EQ(opened[1], HelpUrl(ccWait));

    auto message = form<TFormEvCmd10110>(ccMessage, lines({{ccMessage, 0, "Hola"}}));
    // Escape is sent to the memo, not to the form, and must still reject the dialog and leave
    // Lines as given.
    QTest::keyClick(message->Memo(), Qt::Key_Escape);
    EXPECT_EQ(message->result(), QDialog::Rejected);
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(message->Lines.Lines, lines({{ccMessage, 0, "Hola"}}).Lines);
}

} // namespace
