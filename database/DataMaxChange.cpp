/*
 * Asks for a record count from 1 to kMaxRecords: the caller sets Count, showEvent puts it in the
 * spin box, and ButtonOkClick writes the chosen value back to Count before accepting.
 */
#include "DataMaxChange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "MessageService.h"

TFormDataMaxChange::TFormDataMaxChange(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormDataMaxChange"));
    setWindowTitle(QStringLiteral("Cambiar nº máximo de registros"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    FEdit = new QSpinBox(this);
    FEdit->setObjectName(QStringLiteral("EditCount"));
    FEdit->setRange(1, kMaxRecords);
    auto* label = new QLabel(QStringLiteral("Nº de registros"), this);
    label->setBuddy(FEdit);
    row->addWidget(label);
    row->addWidget(FEdit);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FButtonOk = new QPushButton(QStringLiteral("Aceptar"), this);
    FButtonOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    buttons->addWidget(FButtonOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(FButtonOk, &QPushButton::clicked, this, &TFormDataMaxChange::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDataMaxChange::showEvent(QShowEvent* event)
{
    // The count at show time is what the warning compares against.
    FShownCount = Count;
    FEdit->setValue(Count);
    FEdit->selectAll();
    TFormVudBase::showEvent(event);
}

void TFormDataMaxChange::ButtonOkClick()
{
    // Commits text typed but not yet parsed, so a number typed just before pressing Enter counts.
    FEdit->interpretText();
    const int value = FEdit->value();
    // Only lowering asks, e.g. 20 to 15 warns while 20 to 25 does not; answering no keeps the
    // dialog open with Count unchanged.
    if (value < FShownCount &&
        !Messages().WarningYesNo(QStringLiteral("Al reducir se perderan datos. ¿Está seguro?")))
        return;
    Count = value;
    accept();
}
