/*
 * A dialog that chooses which of three vehicles starts on a cell, using a button group whose ids 1
 * to 3 are the vehicle codes. Execute runs it modally and gives the checked id, or 0 when it is
 * cancelled. An event filter installed on each radio button makes a double click check that
 * vehicle and accept the dialog at once.
 */
#include "MapShipPos.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormMapShipPos::TFormMapShipPos(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormMapShipPos"));
    setWindowTitle(QStringLiteral("Posición Inicial de Vehículo"));
    auto* main = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Vehículo"), this);
    auto* column = new QVBoxLayout(box);
    FGroup = new QButtonGroup(this);
    const char* names[] = {"Bote", "Barco", "Aeronave"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]), box);
        radio->setObjectName(QStringLiteral("RadioVehicle%1").arg(i + 1));
        radio->installEventFilter(this);
        // Group ids start at 1 so that 0 stays free for Execute's cancelled result.
        FGroup->addButton(radio, i + 1);
        column->addWidget(radio);
    }
    // The boat is checked from the start, so the group always has a checked id for Vehicle to
    // return.
    FGroup->button(1)->setChecked(true);
    main->addWidget(box);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    main->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TFormMapShipPos::Vehicle() const
{
    return FGroup->checkedId();
}

void TFormMapShipPos::SetVehicle(int vehicle)
{
    // An id outside 1..3 has no button and leaves the choice unchanged.
    if (auto* b = FGroup->button(vehicle))
        b->setChecked(true);
}

int TFormMapShipPos::Execute()
{
    return exec() == QDialog::Accepted ? Vehicle() : 0;
}

bool TFormMapShipPos::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a vehicle chooses it.
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* radio = qobject_cast<QRadioButton*>(watched)) {
            radio->setChecked(true);
            accept();
            // Consumed so the radio button does not also handle the double click.
            return true;
        }
    return TFormVudBase::eventFilter(watched, event);
}
