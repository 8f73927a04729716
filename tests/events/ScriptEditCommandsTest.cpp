#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "CommandCodes.h"
#include "ScriptEditCommands.h"

namespace {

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

class TGivenLines : public TScriptCommandSource {
public:
    std::optional<TVudEventScriptList> NewCommand() override
    {
        TVudEventScriptList s;
        s.Add(L(ccWait, 0, "", {5}));
        return s;
    }
    std::optional<TVudEventScriptList> EditCommand(const TVudEventScriptList&) override { return std::nullopt; }
};

struct TCommandsFixture {
    QApplication& App = app();
    TVudEventScriptList Script;
    TEventScriptConverter Names;
    TScriptListBox Box;
    TScriptEditing Editing{Script, Box.Model(), Names, TPasteFilter::MapEvent};
    TGivenLines Source;
    TScriptEditCommands Commands{&Box, &Editing, &Source};

    TCommandsFixture()
    {
        Script.Lines = {L(ccIf, 0, "", {0, 5}), L(ccMessage, 1, "Hola"), L(ccBlockEnd, 1), L(ccIfEnd, 0),
                        L(ccWait, 0, "", {10}), L(ccEnd, 0)};
        Box.resize(300, 200);
        Editing.Refill();
        Box.RowsChanged();
        QApplication::clipboard()->clear();
    }
};

TEST(ScriptEditCommands, CopyAndPasteGoThroughTheClipboard)
{
    TCommandsFixture f;
    QSignalSpy edited(&f.Commands, &TScriptEditCommands::Edited);
    f.Box.SetCursorRow(0);
    f.Commands.UpdateActions();
    EXPECT_FALSE(f.Commands.PasteAction()->isEnabled());
    ASSERT_TRUE(f.Commands.CopyAction()->isEnabled());
    f.Commands.CopyAction()->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat(QString::fromLatin1(kEventCommandMimeType)));

    f.Box.SetCursorRow(5); // the end of the script
    f.Commands.UpdateActions();
    EXPECT_FALSE(f.Commands.DeleteAction()->isEnabled());
    ASSERT_TRUE(f.Commands.PasteAction()->isEnabled());
    f.Commands.PasteAction()->trigger();
    EXPECT_EQ(f.Script.Count(), 10);
    EXPECT_EQ(f.Box.Model().Count(), 10);
    EXPECT_EQ(f.Script.Line(5)->Code, ccIf);
    EXPECT_EQ(edited.count(), 1);

    // A foreign block under our type pastes nothing.
    auto* junk = new QMimeData;
    junk->setData(QString::fromLatin1(kEventCommandMimeType), QByteArray("\xff\xff\xff\x7f", 4));
    QApplication::clipboard()->setMimeData(junk);
    f.Commands.PasteAction()->trigger();
    EXPECT_EQ(f.Script.Count(), 10);
    EXPECT_EQ(edited.count(), 1);
}

TEST(ScriptEditCommands, DoubleClickInsertsAndLabelsOfferOnlySelectAll)
{
    TCommandsFixture f;
    f.Box.SetCursorRow(3); // ":FIN"
    f.Commands.UpdateActions();
    for (QAction* a : {f.Commands.InsertAction(), f.Commands.EditAction(), f.Commands.CutAction(),
                       f.Commands.CopyAction(), f.Commands.PasteAction(), f.Commands.DeleteAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(f.Commands.SelectAllAction()->isEnabled());
    emit f.Box.DoubleClicked(); // disabled: nothing
    EXPECT_EQ(f.Script.Count(), 6);

    f.Box.SetCursorRow(4);
    emit f.Box.DoubleClicked();
    EXPECT_EQ(f.Script.Count(), 7);
    EXPECT_EQ(f.Script.Line(4)->Params, (std::vector<int32_t>{5}));
    EXPECT_EQ(f.Box.Model().Text(4), f.Names.GetLineText(*f.Script.Line(4)));
}

} // namespace
