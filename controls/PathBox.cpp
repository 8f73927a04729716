#include "PathBox.h"

#include <QDir>
#include <QFontMetrics>

TPathBox::TPathBox(QWidget* parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("PathBox"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
    setMinimumWidth(200);
    // Enter in a dialog accepts it; it must not open the folder chooser instead.
    setAutoDefault(false);
}

void TPathBox::SetPath(const QString& p)
{
    path = p;
    setToolTip(QDir::toNativeSeparators(p));
    updateText();
}

void TPathBox::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    updateText();
}

void TPathBox::updateText()
{
    // Long paths lose their middle, so both ends stay readable.
    setText(fontMetrics().elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle,
                                     std::max(40, width() - 14)));
}
