// "Cambiar nº máximo de registros": the number of records of a list, 1 to 5000. Lowering it asks
// first, since the records past the new end are lost.
#pragma once
#include "VudBase.h"

class QPushButton;
class QSpinBox;

class TFormDataMaxChange : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormDataMaxChange(QWidget* owner = nullptr);

    int Count = 1; // in: the current count; out: the chosen one
    static constexpr int kMaxRecords = 5000;

    QSpinBox* EditCount() const { return FEdit; }
    QPushButton* ButtonOk() const { return FButtonOk; }
    // Shown at this offset from the owner's client origin.
    void SetPlacementOffset(QPoint offset) { PlacementOffset = offset; }
    void ButtonOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSpinBox* FEdit;
    QPushButton* FButtonOk;
    int FShownCount = 0;
};
