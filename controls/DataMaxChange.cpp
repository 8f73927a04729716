/*
 * Loads Count into the spin box each time the dialog is shown and remembers it. On OK the new
 * value is accepted, and the user is asked first only when it is lower than the shown one.
 */
#include "DataMaxChange.h"

#include <QPushButton>
#include <QSpinBox>

#include "MessageService.h"

TFormDataMaxChange::TFormDataMaxChange(QWidget* owner)
    : TFormCountDialog(owner, QStringLiteral("FormDataMaxChange"),
                       QStringLiteral("Cambiar nº máximo de registros"),
                       QStringLiteral("Nº de registros"), kMaxRecords)
{
    connect(FButtonOk, &QPushButton::clicked, this, &TFormDataMaxChange::ButtonOkClick);
}

void TFormDataMaxChange::showEvent(QShowEvent* event)
{
    FShownCount = Count;
    FEdit->setValue(Count);
    FEdit->selectAll();
    TFormVudBase::showEvent(event);
}

void TFormDataMaxChange::ButtonOkClick()
{
    // Commits typed text that is not yet applied to the spin box's value.
    FEdit->interpretText();
    const int value = FEdit->value();
    if (value < FShownCount &&
        !Messages().WarningYesNo(QStringLiteral("Al reducir se perderan datos. ¿Está seguro?")))
        return;
    Count = value;
    accept();
}
