/*
 * A dialog that lists troop names in order and hands back the chosen one as a 1-based troop ID.
 * The constructor fills the list, preselects the given ID's row and wires both the OK button and a
 * double-click to ButtonOkClick, which accepts only while a row is selected.
 */
#include "ED_Map2.h"

#include "ButtonRow.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormEDMapEncount::TFormEDMapEncount(const QStringList& troopNames, int troopID, QWidget* owner)
    : TFormVudBase(owner)
{
    setObjectName("FormEDMapEncount");
    setWindowTitle(QString::fromUtf8("Encontrarse con"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("Grupos enemigos"), this));
    FList = new QListWidget(this);
    FList->setObjectName("ListTroops");
    for (int i = 0; i < troopNames.size(); ++i)
        FList->addItem(troopNames[i]);
    layout->addWidget(FList);
    const TButtonRow buttons = MakeButtonRow(this);
    FButtonOk = buttons.Ok;
    layout->addLayout(buttons.Layout);
    connect(FButtonOk, &QPushButton::clicked, this, &TFormEDMapEncount::ButtonOkClick);
    connect(FList, &QListWidget::itemDoubleClicked, this, &TFormEDMapEncount::ButtonOkClick);
    // Row n-1 holds troop ID n, so with three troops an ID of 0 or 7 falls back to 1, the first
    // row.
    if (troopID < 1 || troopID > FList->count())
        troopID = 1;
    if (FList->count())
        FList->setCurrentRow(troopID - 1);
    // Without troops there is nothing an encounter could name.
    FButtonOk->setEnabled(FList->count() > 0);
}

int TFormEDMapEncount::TroopID() const
{
    // Turns the 0-based row back into an ID; a list with no current row gives -1 + 1, which is 0.
    return FList->count() ? FList->currentRow() + 1 : 0;
}

void TFormEDMapEncount::ButtonOkClick()
{
    if (FList->count() == 0 || FList->currentRow() < 0)
        return;
    accept();
}
