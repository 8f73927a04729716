/*
 * Tests the behaviour TFormVudBase gives every form. F1 presses an enabled help button. The static
 * LandedOn check keeps a context menu to the widget actually clicked, and a list counts as clicked
 * through its viewport. A dialog with an owner opens centred on it, and the form does not answer a
 * right click that a child passes up. HelpForm supplies an edit, a list and a counted help button,
 * and MenuForm adds a count of the menus the form itself would open.
 */
#include "TestSandbox.h"
#include "VudBase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// The help button's clicked signal only increments Helps, so each test can read how often F1
// pressed it without any help window opening.
class HelpForm : public TFormVudBase {
public:
    HelpForm()
    {
        auto* layout = new QVBoxLayout(this);
        Edit = new QLineEdit;
        List = new QListWidget;
        ButtonHelp = new QPushButton("Ayuda");
        ButtonHelp->setObjectName("ButtonHelp");
        layout->addWidget(Edit);
        layout->addWidget(List);
        layout->addWidget(ButtonHelp);
        // Passing this as the connection's context drops the connection together with the form, so
        // the lambda's captured pointer is never used after destruction.
        connect(ButtonHelp, &QPushButton::clicked, this, [this] { ++Helps; });
    }
    QLineEdit* Edit;
    QListWidget* List;
    QPushButton* ButtonHelp;
    int Helps = 0;
};

TEST(VudBase, F1PressesAnEnabledHelpButton)
{
    HelpForm form;
    form.show();
    // F1 goes to the edit, a child control, so the count shows the key reaches the help button
    // from a focused control and not only from the form itself.
    QTest::keyClick(form.Edit, Qt::Key_F1);
    EXPECT_EQ(form.Helps, 1);
    form.ButtonHelp->setEnabled(false);
    QTest::keyClick(form.Edit, Qt::Key_F1);
    EXPECT_EQ(form.Helps, 1);
    TFormVudBase plain; // no help button: nothing to press, nothing breaks
    plain.show();
    // No expectation follows: the test passes as long as F1 on a form without a help button
    // returns normally.
    QTest::keyClick(&plain, Qt::Key_F1);
}

TEST(VudBase, ContextMenuOnlyForTheControlThatWasClicked)
{
    HelpForm form;
    // LandedOn(widget, target) is true when the event's target is the widget itself or its
    // viewport, and false for any other widget, such as an edit whose event travelled up to the
    // form.
    EXPECT_TRUE(TFormVudBase::LandedOn(form.List, form.List));
    EXPECT_TRUE(TFormVudBase::LandedOn(form.List, form.List->viewport()));
    EXPECT_FALSE(TFormVudBase::LandedOn(&form, form.Edit)) << "passed on from a child";
    EXPECT_FALSE(TFormVudBase::LandedOn(form.List, form.Edit));
}

TEST(VudBase, DialogsOpenCentredOnTheirOwner)
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    TFormVudBase dialog(&owner);
    dialog.resize(200, 100);
    dialog.show();
    // Frame geometries include the window decoration on both windows, and the tolerance of 2
    // absorbs integer halving of the sizes.
    const QPoint centre = dialog.frameGeometry().center();
    EXPECT_NEAR(centre.x(), owner.frameGeometry().center().x(), 2);
    EXPECT_NEAR(centre.y(), owner.frameGeometry().center().y(), 2);
}
} // namespace

#include <QApplication>
#include <QContextMenuEvent>

namespace {
// A form that counts the context menus it would show itself.
class MenuForm : public HelpForm {
public:
    int Menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        ++Menus;
        // Accepting marks the event as handled here, so it goes no further up.
        e->accept();
    }
};

TEST(VudBase, RightClickOnAChildDoesNotOpenTheFormsMenu)
{
    MenuForm form;
    form.setGeometry(50, 50, 300, 300);
    form.show();
    // widgetAt and mapToGlobal below only give real screen positions once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // send delivers a mouse-reason context-menu event straight to a widget, at its centre with the
    // matching global point, bypassing the window system.
    auto send = [&](QWidget* target) {
        const QPoint local = target->rect().center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &e);
    };
    if (QApplication::widgetAt(form.Edit->mapToGlobal(form.Edit->rect().center())) != form.Edit)
        GTEST_SKIP() << "this platform cannot tell which widget is under a point";
    // The button has no menu of its own: the click passes up to the form, which must not answer.
    send(form.ButtonHelp);
    EXPECT_EQ(form.Menus, 0);
    // A click on the form itself (the margin beside the controls) opens its menu.
    const QPoint margin(2, 2);
    // (2, 2) lies in the layout's margin, where no child covers the form.
    QContextMenuEvent own(QContextMenuEvent::Mouse, margin, form.mapToGlobal(margin));
    QApplication::sendEvent(&form, &own);
    EXPECT_EQ(form.Menus, 1);
}
} // namespace
