// "Posición Inicial de Vehículo": which vehicle starts on the chosen cell.
#pragma once
#include "VudBase.h"

class QButtonGroup;

class TFormMapShipPos : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormMapShipPos(QWidget* owner = nullptr);
    // 1 boat, 2 ship, 3 airship.
    int Vehicle() const;
    void SetVehicle(int vehicle);
    // The chosen vehicle, 0 when cancelled.
    int Execute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* FGroup;
};
