#include "DataMultiCopy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormDataMultiCopy::TFormDataMultiCopy(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormDataMultiCopy"));
    setWindowTitle(QStringLiteral("Copia múltiple"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    FEdit = new QSpinBox(this);
    FEdit->setObjectName(QStringLiteral("EditCount"));
    FEdit->setRange(1, 5000);
    auto* label = new QLabel(QStringLiteral("Nº de elementos"), this);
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
    connect(FButtonOk, &QPushButton::clicked, this, [this] {
        FEdit->interpretText();
        Count = FEdit->value();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDataMultiCopy::showEvent(QShowEvent* event)
{
    FEdit->setRange(1, std::max(1, Maximum));
    FEdit->setValue(Count);
    FEdit->selectAll();
    TFormVudBase::showEvent(event);
}
