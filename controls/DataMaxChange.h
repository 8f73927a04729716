// "Cambiar nº máximo de registros": the number of records of a list, 1 to 5000. Lowering it asks
// first, since the records past the new end are lost.
#pragma once
#include "CountDialog.h"

class TFormDataMaxChange : public TFormCountDialog {
    Q_OBJECT
public:
    explicit TFormDataMaxChange(QWidget* owner = nullptr);

    int Count = 1; // in: the current count; out: the chosen one
    static constexpr int kMaxRecords = 5000;

    // Shown at this offset from the owner's client origin.
    void SetPlacementOffset(QPoint offset) { PlacementOffset = offset; }
    void ButtonOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FShownCount = 0;
};
