/*
 * Asks how many records to copy, bounded by Maximum; Count goes in as the default and comes out as
 * the choice.
 */
#include "DataMultiCopy.h"

#include <QPushButton>
#include <QSpinBox>

TFormDataMultiCopy::TFormDataMultiCopy(QWidget* owner)
    : TFormCountDialog(owner, QStringLiteral("FormDataMultiCopy"), QStringLiteral("Copia múltiple"),
                       QStringLiteral("Nº de elementos"), 5000)
{
    connect(FButtonOk, &QPushButton::clicked, this, [this] {
        FEdit->interpretText();
        Count = FEdit->value();
        accept();
    });
}

void TFormDataMultiCopy::showEvent(QShowEvent* event)
{
    // At least 1 even when Maximum is 0; setValue then clamps Count into the range.
    FEdit->setRange(1, std::max(1, Maximum));
    FEdit->setValue(Count);
    FEdit->selectAll();
    TFormVudBase::showEvent(event);
}
