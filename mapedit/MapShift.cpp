/*
 * A dialog that asks for a direction and a number of tiles to shift the map by; Offset turns the
 * choice into a cell offset. The choice lives in two file-level variables that are restored when
 * each dialog is built, written back only by OK, and kept until the program ends or
 * ResetRemembered is called. The spin box range follows the direction: up and down go to the map
 * height, left and right to the map width.
 */
#include "MapShift.h"

#include "ButtonRow.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// 0 up, 1 left, 2 right, 3 down.
int gDirection = 0;
// The remembered tile count, at least 1.
int gCount = 1;
} // namespace

void TFormMapShift::ResetRemembered()
{
    gDirection = 0;
    gCount = 1;
}

TFormMapShift::TFormMapShift(int mapWidth, int mapHeight, QWidget* owner)
    : TFormVudBase(owner), FWidth(std::max(1, mapWidth)), FHeight(std::max(1, mapHeight))
{
    setObjectName("FormMapShift");
    setWindowTitle(QString::fromUtf8("Mover Mapa"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromUtf8("Dirección"), this);
    group->setObjectName("GroupDirection");
    auto* grid = new QGridLayout(group);
    const char* captions[4] = {"Arrjba", "Izq.", "Der.", "Abajo"};
    const char* names[4] = {"RadioUp", "RadioLeft", "RadioRight", "RadioDown"};
    // Column and row in the grid, forming a cross: up at the top middle, left and right on the
    // middle row, down at the bottom.
    const QPoint places[4] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
        FDirections[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        FDirections[i]->setObjectName(names[i]);
        grid->addWidget(FDirections[i], places[i].y(), places[i].x());
        // Toggled fires for the button being unchecked as well as the one being checked;
        // updateRange only reads the current state, so either is fine.
        connect(FDirections[i], &QRadioButton::toggled, this, [this] { updateRange(); });
    }
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8("Numero de Tiles"), this));
    FCount = new QSpinBox(this);
    FCount->setObjectName("SpinCount");
    row->addWidget(FCount);
    layout->addLayout(row);
    const TButtonRow buttons = MakeButtonRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, &TFormMapShift::ButtonOkClick);
    layout->addLayout(buttons.Layout);
    FDirections[gDirection]->setChecked(true);
    // Called directly as well, so the range is set whatever signals the check above emitted.
    updateRange();
    // Set after the range so a remembered count too large for this map is clamped: a count of 30
    // with a vertical direction on a 20-cell-high map becomes 20.
    FCount->setValue(gCount);
}

void TFormMapShift::updateRange()
{
    const bool vertical = FDirections[0]->isChecked() || FDirections[3]->isChecked();
    FCount->setRange(1, vertical ? FHeight : FWidth);
}

QPoint TFormMapShift::Offset() const
{
    const int n = FCount->value();
    if (FDirections[1]->isChecked())
        return {-n, 0};
    if (FDirections[2]->isChecked())
        return {n, 0};
    if (FDirections[3]->isChecked())
        return {0, n};
    // Up is also the answer when no direction is checked.
    return {0, -n};
}

void TFormMapShift::ButtonOkClick()
{
    // Saved only on OK; Cancel leaves the remembered choice as it was.
    for (int i = 0; i < 4; ++i)
        if (FDirections[i]->isChecked())
            gDirection = i;
    gCount = FCount->value();
    accept();
}
