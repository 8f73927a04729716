// Every window the editor opens, read through its accessibility tree as a screen reader reads
// it: each text field, check box, option, choice list, number box and list must say what it is
// for (its own name, or a label that names it), and no name may start with a blank.
#include "CommandDialogs.h"
#include "DataBaseForm.h"
#include "ED_Event.h"
#include "ED_MoveRoute.h"
#include "EvCmdBase.h"
#include "EvCmdList.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "ChipSelector.h"
#include "MapEditor.h"
#include "ProjBasePath.h"
#include "ProjNew.h"
#include "ProjRename.h"
#include "ED_Area.h"
#include "ED_Map.h"
#include "MapSetArea.h"
#include "MapShift.h"
#include "MapShipPos.h"
#include "ProjOpen.h"
#include "ProjManager.h"
#include "SelEvChar.h"
#include "SelReplChip.h"
#include "SelSwitch.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QToolBar>


namespace {

// Only these roles are checked for a name. Buttons, labels, menus and other roles pass whatever
// they say, so adding a role here makes every window in the test answer for it.
bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        return false;
    }
}

// What a screen reader says the control is for: its own name, else the labels that name it
// (a buddy label, or the group it stands in). A choice list's own text is its value.
QString nameOf(QAccessibleInterface* a)
{
    // A widget's own accessible name wins when it holds more than blanks. It is returned untrimmed
    // so that walk can still see a leading blank.
    const auto* widget = qobject_cast<const QWidget*>(a->object());
    if (widget && !widget->accessibleName().trimmed().isEmpty())
        return widget->accessibleName();
    // Label relations list the interfaces that label this one. The first one with a non-blank name
    // is used, and the relation kind itself is not needed.
    for (const auto& [label, relation] : a->relations(QAccessible::Label)) {
        (void)relation;
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
            return label->text(QAccessible::Name);
    }
    // A combo box's Name text is its current item, so without a label or its own name it must
    // count as unnamed rather than be named by whatever is selected.
    if (a->role() == QAccessible::ComboBox)
        return QString();
    return a->text(QAccessible::Name);
}

// Builds the line for a problem: the class name, the object name in quotes when there is one, and
// up to three named ancestors joined with '/', outermost first.
QString describe(QAccessibleInterface* a)
{
    QObject* o = a->object();
    QString what = o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?");
    if (o && !o->objectName().isEmpty())
        what += " '" + o->objectName() + "'";
    if (auto* w = qobject_cast<QWidget*>(o)) {
        // Where it is: the nearest ancestors with names.
        QStringList path;
        // Walks up the parents, skipping unnamed ones and Qt's qt_ helpers, and stops once three
        // names are collected or the top is reached. prepend puts the outermost name first.
        for (QWidget* p = w->parentWidget(); p && path.size() < 3; p = p->parentWidget())
            if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
                path.prepend(p->objectName());
        if (!path.isEmpty())
            what += " in " + path.join('/');
    }
    return what;
}

// The line edit and the drop-down list inside a choice list are named by the choice list.
bool insideComboBox(QAccessibleInterface* a)
{
    // The walk starts at the object itself but skips it, so a combo box is not excused by itself;
    // only an ancestor combo box excuses a child.
    for (auto* w = qobject_cast<QWidget*>(a->object()); w; w = w->parentWidget())
        if (w != a->object() && qobject_cast<QComboBox*>(w))
            return true;
    return false;
}

// Recursive walk over the accessibility tree that appends one line to problems per failed rule. A
// null interface ends a branch, and the depth cap of 40 stops a tree that loops or nests without
// end.
void walk(QAccessibleInterface* a, const QString& window, QStringList& problems, int depth = 0)
{
    if (!a || depth > 40)
        return;
    // Qt's own helpers (a tool bar's overflow button and the like) are Qt's business.
    if (a->object() && a->object()->objectName().startsWith(QLatin1String("qt_")))
        return;
    // The role is read once because it is used both by the name rule and by the radio-button rule.
    const QAccessible::Role role = a->role();
    const QString name = nameOf(a);
    // A blank name fails only for roles needsName lists, and never for the parts of a combo box.
    if (needsName(role) && name.trimmed().isEmpty() && !insideComboBox(a))
        problems << window + ": " + describe(a) + " has no name";
    // One of several exclusive options is read as such.
    if (auto* b = qobject_cast<QAbstractButton*>(a->object());
        b && b->isCheckable() && ((b->group() && b->group()->exclusive()) || b->autoExclusive()) &&
        role != QAccessible::RadioButton)
        problems << window + ": " + describe(a) + " is one of a group of options but not a radio button";
    // Only interfaces backed by an object are checked for a leading blank. The untrimmed name is
    // used, so ' Nombre' fails while a name with a trailing blank passes.
    if (a->object() && !name.isEmpty() && name.front().isSpace())
        problems << window + ": " + describe(a) + " is named with a leading blank: '" + name + "'";
    // Children are walked in index order, each one level deeper.
    for (int i = 0; i < a->childCount(); ++i)
        walk(a->child(i), window, problems, depth + 1);
}

// Fixture whose problems list collects findings from every Walk in a test, so one failure at the
// end reports all windows at once.
class AccessibleNamesTest : public ProjectBaseTest {
protected:
    void Walk(QWidget* window, const QString& what)
    {
        // An ASSERT in a void helper only leaves Walk; the test goes on with its next window.
        ASSERT_NE(window, nullptr) << what.toStdString();
        // As a person meets it: on the screen.
        if (!window->isVisible()) {
            // A hidden window would expose a different tree. processEvents lets the show take
            // effect before the walk.
            window->show();
            QApplication::processEvents();
        }
        walk(QAccessible::queryAccessibleInterface(window), what, problems);
    }
    // Walks every modal window the action opens (nested ones too) and closes it again.
    void WalkModalsOf(QAction* action, const QString& what)
    {
        // seen counts every window the callback gets, nested ones included. The label nests
        // titles, e.g. "materiales > " followed by the modal's title.
        int seen = 0;
        ModalSteps steps([&](QWidget* modal) {
            ++seen;
            Walk(modal, what + " > " + modal->windowTitle());
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
        });
        action->trigger();
        // An action that opened nothing is a failure, so a renamed or disabled action is not
        // silently passed.
        EXPECT_GT(seen, 0) << what.toStdString() << " opened no window";
    }
    void ExpectNone()
    {
        // All collected problems are printed one per line with their count.
        EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n"
                                        << problems.join('\n').toStdString();
    }
    QStringList problems;
};

TEST_F(AccessibleNamesTest, EveryFieldOfEveryWindowHasAName)
{
    // The main window is built and shown first, because every dialog below is parented to it and
    // reads its project.
    TFormVudMain w(nullptr, false);
    w.show();
    // The actions and dialogs need an open project; UpdateActions refreshes which actions are
    // enabled before the main window is walked.
    CreateProjectThroughDialog(w, QStringLiteral("Accesible"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.UpdateActions();
    Walk(&w, QStringLiteral("ventana principal"));

    // The database window, every page of it.
    {
        // Any modal that is not the database form is rejected and left unwalked. The form itself
        // is walked once per tab, since each tab shows different controls.
        ModalSteps steps([&](QWidget* modal) {
            auto* form = qobject_cast<TFormDataBase*>(modal);
            if (!form) {
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
                return;
            }
            // Tabs are numbered from 0 to TabCount - 1, and the index goes into the label, e.g.
            // "base de datos, página 0".
            for (int tab = 0; tab < TFormDataBase::TabCount; ++tab) {
                form->SelectTab(tab);
                Walk(form, QStringLiteral("base de datos, página %1").arg(tab));
            }
            // Rejecting closes the form so the trigger on the next line can return.
            form->reject();
        });
        // The callback above runs while this trigger is inside the modal.
        w.Action_ToolDataBase->trigger();
    }
    WalkModalsOf(w.Action_ToolMaterial, QStringLiteral("materiales"));
    WalkModalsOf(w.Action_ToolSelectMusic, QStringLiteral("música"));
    WalkModalsOf(w.Action_HelpAbout, QStringLiteral("acerca de"));
    {
        // These project dialogs are built directly rather than through actions. Each one is walked
        // in turn and destroyed when the block ends.
        TFormProjectNew create(&w);
        Walk(&create, QStringLiteral("nuevo proyecto"));
        TFormProjectOpen open(&w);
        Walk(&open, QStringLiteral("abrir proyecto"));
        TFormProjectBasePath basePath(&w, base);
        Walk(&basePath, QStringLiteral("carpeta base"));
        TFormProjectRename rename(&w, base, QStringLiteral("Proyecto1"),
                                  QStringLiteral("Accesible"));
        Walk(&rename, QStringLiteral("renombrar proyecto"));
    }
    // The map's own dialogs.
    {
        // The map dialogs are likewise built parented to the main window and walked once each.
        TFormEDMap properties(&w);
        Walk(&properties, QStringLiteral("propiedades del mapa"));
        TFormEDArea area(&w);
        Walk(&area, QStringLiteral("área"));
        TFormMapShift shift(20, 15, &w);
        Walk(&shift, QStringLiteral("desplazar mapa"));
        TFormMapSetArea setArea(&w);
        Walk(&setArea, QStringLiteral("elegir área"));
        TFormMapShipPos ship(&w);
        Walk(&ship, QStringLiteral("posición de vehículo"));
    }

    // The event editor and what it opens.
    {
        // The event editor and its pickers get the main window's database where their constructors
        // take it.
        TFormEDEvent editor(&w);
        Walk(&editor, QStringLiteral("editor de eventos"));
        TFormEDMoveRoute route(&w);
        Walk(&route, QStringLiteral("ruta de movimiento"));
        TFormSelSwitch switches(&w, &w.DataBase());
        Walk(&switches, QStringLiteral("interruptores"));
        TFormSelVariable variables(&w, &w.DataBase());
        Walk(&variables, QStringLiteral("variables"));
        TFormSelEvChar looks(&w);
        Walk(&looks, QStringLiteral("gráfico del evento"));
        TFormSelReplChip tiles(&w);
        Walk(&tiles, QStringLiteral("cambiar baldosa"));
    }
    // Both command choosers and every command's dialog.
    {
        TFormEvCmdList chooser(&w);
        // The chooser is given the project's database before it is walked.
        chooser.DataBase = &w.DataBase();
        Walk(&chooser, QStringLiteral("lista de comandos"));
        TFormEvCmdList2 battle(&w);
        Walk(&battle, QStringLiteral("comandos de batalla"));
    }
    // The shared context hands each command dialog the main window's map tree, map and database;
    // its other members are zero or null.
    const TEvCmdContext context{0, nullptr, &w.MapTree(), &w.Map(), nullptr, &w.DataBase()};
    // Only entries of the Form kind whose code reports a dialog as available are built; every
    // other entry is skipped.
    for (const TCommandDialog& d : AllCommandDialogs()) {
        if (d.Kind != TDialogKind::Form || !EvCmdDialogAvailable(d.Code))
            continue;
        auto form = CreateEvCmdDialog(d.Code, &w, context);
        // The label carries the command's code and its UTF-8 caption, so a failure names the
        // command.
        Walk(form.get(), QStringLiteral("comando %1 (%2)").arg(d.Code).arg(QString::fromUtf8(d.Caption)));
    }
    // One report for every window walked above.
    ExpectNone();
}

TEST_F(AccessibleNamesTest, MapToolsArePressedAndTheMapAndPaletteSayTheCellUnderThePointer)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Herramientas"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.UpdateActions();
    // The map tools live on the tool bar named ToolBar2; without it the rest of the test cannot
    // run.
    auto* tools = w.findChild<QToolBar*>(QStringLiteral("ToolBar2"));
    ASSERT_NE(tools, nullptr);
    const struct {
        QAction* tool;
        QString action; // as a screen reader asks it
        int expected;
    } cases[] = {
        {w.Action_MapToolRect, QAccessibleActionInterface::pressAction(), mtRectangle},
        {w.Action_MapToolSeedFill, QAccessibleActionInterface::toggleAction(), mtFill},
        {w.Action_MapToolPen, QAccessibleActionInterface::pressAction(), mtPen},
        {w.Action_MapToolEllipse, QAccessibleActionInterface::toggleAction(), mtEllipse},
        // Toggling the chosen tool's button leaves it chosen.
        {w.Action_MapToolEllipse, QAccessibleActionInterface::toggleAction(), mtEllipse},
    };
    // Each case presses a tool through the accessibility action a screen reader would use. It then
    // checks that the map editor switched tool, that the action and the accessible state are
    // checked, and that the button reads as a radio button.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.tool->text() + " " + c.action).toStdString());
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(tools->widgetForAction(c.tool));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->actionInterface(), nullptr);
        button->actionInterface()->doAction(c.action);
        QApplication::processEvents();
        EXPECT_EQ(w.MapEditor()->Tool(), c.expected);
        EXPECT_TRUE(c.tool->isChecked());
        EXPECT_TRUE(button->state().checked);
        EXPECT_EQ(button->role(), QAccessible::RadioButton) << "one of several tools";
        // Whichever action was requested, the button advertises press as its only action.
        EXPECT_EQ(button->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
    }

    // The map and the palette are named and say the cell under the pointer.
    QWidget* map = w.MapEditor()->PaintBox();
    QWidget* palette = w.Palette()->PaintBox();
    // The map and the palette must each have a non-empty accessible name.
    for (QWidget* view : {map, palette}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << view->objectName().toStdString();
    }
    const QPoint cell(4, 2);
    // The centre of cell (4, 2) in pixels, so the pointer lands inside that cell whatever the
    // map's zoom or scroll.
    const QPoint onMap = w.MapEditor()->CellRectToPixels(QRect(cell, QSize(1, 1))).center();
    QTest::mouseMove(map, onMap);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(map)->text(QAccessible::Description),
              QStringLiteral("Celda 4, 2"));
    const int size = TFormChipSelector::CellSize;
    // For a cell size s, the point (2.5s, 1.5s) is the middle of column 2, row 1 of the palette.
    QTest::mouseMove(palette, QPoint(2 * size + size / 2, 1 * size + size / 2));
    // Only the prefix is compared because the tile's name follows it. On failure the palette's
    // description is printed.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(palette)
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Celda 2, 1: baldosa ")))
        << palette->accessibleDescription().toStdString();
}
} // namespace
