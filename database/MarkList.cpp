/*
 * Keeps one mark per row of a list widget: a check box in check mode, or a rank from 0 to 4 drawn
 * as a lettered icon in rank mode. Every mark is stored under kMarkRole and shown through
 * showMark, which blocks the widget's signals so that marks set in code are not reported. Changes
 * made by the user reach OnMarksChanged in two ways: through itemChanged in check mode, and
 * through StepMark for rank clicks and Space. ShowMarks and WriteMarks map row n to index n + 1 of
 * a TVudIdArray. SetEntries clears the list and resets each mark to 0, so it comes before
 * ShowMarks.
 */
#include "MarkList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Catalog.h"
#include "LD_Player.h"
#include "TextCodec.h"

namespace {
// UserRole is taken by the bare entry name, so the mark uses the next role.
constexpr int kMarkRole = Qt::UserRole + 1;

// Builds a fresh 16 x 16 white square with a dark grey frame and the rank letter centred in it.
QIcon rankIcon(int rank)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::darkGray);
    g.setBrush(Qt::white);
    g.drawRect(0, 0, 15, 15);
    g.setPen(Qt::black);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, TMarkList::RankLetter(rank));
    return QIcon(p);
}
} // namespace

TMarkList::TMarkList(Mode mode, const QString& objectName, QWidget* parent)
    : QListWidget(parent), FMode(mode)
{
    setObjectName(objectName);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    if (FMode == mkCheck)
        connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
            // The signalsBlocked test skips check changes made while a QSignalBlocker holds the
            // list.
            if (OnMarksChanged && !signalsBlocked())
                OnMarksChanged();
        });
}

void TMarkList::SetEntries(const TCatalog& catalog)
{
    QStringList names;
    for (int i = 0; i < catalog.Count(); ++i)
        names << FromCp1252(catalog.Item(i)->Name);
    SetEntries(names);
}

void TMarkList::SetEntries(const QStringList& names)
{
    const QSignalBlocker block(this);
    clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        // The bare name is kept apart from the text so the accessible text can be rebuilt with a
        // new rank letter.
        item->setData(Qt::UserRole, name);
        if (FMode == mkCheck)
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every new entry starts at mark 0: unchecked, or rank A.
        showMark(item, 0);
    }
}

void TMarkList::showMark(QListWidgetItem* item, int mark)
{
    const QSignalBlocker block(this);
    item->setData(kMarkRole, mark);
    if (FMode == mkCheck) {
        item->setCheckState(mark ? Qt::Checked : Qt::Unchecked);
        return;
    }
    item->setIcon(rankIcon(mark));
    // The accessibility tree reads the rank with the name.
    item->setData(Qt::AccessibleTextRole,
                  RankLetter(mark) + QStringLiteral(" ") + item->data(Qt::UserRole).toString());
}

void TMarkList::ShowMarks(const TVudIdArray& marks)
{
    for (int row = 0; row < count(); ++row)
        showMark(item(row), marks.Get(row + 1));
}

void TMarkList::WriteMarks(TVudIdArray& marks) const
{
    // Sizing first means that rows beyond the old length have a slot to be stored in.
    marks.SetCount(count());
    for (int row = 0; row < count(); ++row)
        marks.Set(row + 1, uint8_t(Mark(row)));
}

int TMarkList::Mark(int row) const
{
    const QListWidgetItem* it = item(row);
    // A row out of range reads as mark 0.
    if (!it)
        return 0;
    if (FMode == mkCheck)
        return it->checkState() == Qt::Checked ? 1 : 0;
    return it->data(kMarkRole).toInt();
}

void TMarkList::SetMark(int row, int mark)
{
    if (QListWidgetItem* it = item(row))
        showMark(it, mark);
}

void TMarkList::StepMark(int row, int delta)
{
    QListWidgetItem* it = item(row);
    if (!it)
        return;
    if (FMode == mkCheck)
        showMark(it, Mark(row) ? 0 : 1);
    else
        showMark(it, ((Mark(row) + delta) % 5 + 5) % 5);
    // showMark blocked itemChanged, so the change is reported here exactly once.
    if (OnMarksChanged)
        OnMarksChanged();
}

bool TMarkList::onMark(const QPoint& at) const
{
    const QListWidgetItem* it = itemAt(at);
    // A press counts as on the mark when it lands within the icon width plus 6 pixels of the
    // item's left edge.
    return it && at.x() - visualItemRect(it).left() < iconSize().width() + 6;
}

void TMarkList::mousePressEvent(QMouseEvent* event)
{
    // In check mode the base class handles the press, which includes toggling the check box.
    if (FMode == mkRank && onMark(event->position().toPoint())) {
        const int row = this->row(itemAt(event->position().toPoint()));
        setCurrentRow(row);
        if (event->button() == Qt::LeftButton)
            StepMark(row, -1);
        else if (event->button() == Qt::RightButton)
            StepMark(row, +1);
        // Accepting and returning keeps the base class from handling the same press as well.
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TMarkList::keyPressEvent(QKeyEvent* event)
{
    if (FMode == mkRank && event->key() == Qt::Key_Space && currentRow() >= 0) {
        StepMark(currentRow(), -1);
        return;
    }
    QListWidget::keyPressEvent(event);
}
