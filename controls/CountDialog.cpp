/*
 * Builds the shared count dialog: a spin box limited to 1..maximum beside its label, then the
 * standard button row, whose OK button is kept for subclasses to connect.
 */
#include "CountDialog.h"

#include "ButtonRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormCountDialog::TFormCountDialog(QWidget* owner, const QString& objectName, const QString& title,
                                   const QString& label, int maximum)
    : TFormVudBase(owner)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    FEdit = new QSpinBox(this);
    FEdit->setObjectName(QStringLiteral("EditCount"));
    FEdit->setRange(1, maximum);
    auto* caption = new QLabel(label, this);
    // The buddy lets the label's mnemonic move the focus to the spin box.
    caption->setBuddy(FEdit);
    row->addWidget(caption);
    row->addWidget(FEdit);
    layout->addLayout(row);
    const TButtonRow buttons = MakeButtonRow(this);
    FButtonOk = buttons.Ok;
    layout->addLayout(buttons.Layout);
}
