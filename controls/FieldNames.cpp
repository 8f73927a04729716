#include "FieldNames.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>

namespace {
// Controls a screen reader announces by name, whose own text (if any) does not say what they are.
bool isField(QWidget* w)
{
    if (!w || qobject_cast<QScrollBar*>(w))
        return false;
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->text().trimmed().isEmpty();
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QAbstractSlider*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w);
}

// A label that names nothing yet and has words to give.
QLabel* freeLabel(QWidget* w)
{
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || label->buddy() || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return nullptr;
    return label;
}

bool named(QWidget* field)
{
    if (!field->accessibleName().trimmed().isEmpty())
        return true;
    // A buddy among its siblings.
    if (QWidget* parent = field->parentWidget())
        for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == field)
                return true;
    return false;
}

// The first widget of a layout item, looking into a nested layout's first item.
QWidget* firstWidget(QLayoutItem* item)
{
    for (int depth = 0; item && depth < 4; ++depth) {
        if (QWidget* w = item->widget())
            return w;
        QLayout* inner = item->layout();
        item = inner && inner->count() > 0 ? inner->itemAt(0) : nullptr;
    }
    return nullptr;
}

// What a label says, without its mnemonic marks and the blanks that only space it out.
QString spoken(const QString& text)
{
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return s.trimmed();
}

// Lists and tables take their name only from themselves; so does a field whose label carries
// blanks for spacing.
void nameDirectly(QWidget* field, const QString& text)
{
    if (qobject_cast<QAbstractItemView*>(field) || spoken(text) != text)
        field->setAccessibleName(spoken(text));
}

void pair(QLabel* label, QWidget* field)
{
    // Qt reads a buddy's name only from a label beside it under the same parent.
    if (!label || !isField(field) || named(field) ||
        label->parentWidget() != field->parentWidget())
        return;
    label->setBuddy(field);
    nameDirectly(field, label->text());
}

void nameInGrid(QGridLayout* grid)
{
    for (int i = 0; i < grid->count(); ++i) {
        QLabel* label = freeLabel(grid->itemAt(i)->widget());
        if (!label)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        QLayoutItem* right = grid->itemAtPosition(row, column + columns);
        QLayoutItem* below = grid->itemAtPosition(row + rows, column);
        QWidget* beside = firstWidget(right);
        if (beside && isField(beside) && !named(beside))
            pair(label, beside);
        else
            pair(label, firstWidget(below));
    }
}

void nameInForm(QFormLayout* form)
{
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        if (label && field)
            pair(freeLabel(label->widget()), firstWidget(field));
    }
}

void nameInBox(QBoxLayout* box)
{
    for (int i = 0; i + 1 < box->count(); ++i)
        if (QLabel* label = freeLabel(box->itemAt(i)->widget()))
            pair(label, firstWidget(box->itemAt(i + 1)));
}
} // namespace

void NameFieldsByLabels(QWidget* root)
{
    if (!root)
        return;
    QList<QLayout*> layouts = root->findChildren<QLayout*>();
    if (root->layout() && !layouts.contains(root->layout()))
        layouts.prepend(root->layout());
    for (QLayout* layout : layouts) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout))
            nameInGrid(grid);
        else if (auto* box = qobject_cast<QBoxLayout*>(layout))
            nameInBox(box);
        else if (auto* form = qobject_cast<QFormLayout*>(layout))
            nameInForm(form);
    }
    // A list alone in a titled group is named by the group (other fields are, by Qt).
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        auto* group = qobject_cast<QGroupBox*>(view->parentWidget());
        if (group && !group->title().trimmed().isEmpty() && !named(view))
            view->setAccessibleName(spoken(group->title()));
    }
}
