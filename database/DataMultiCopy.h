// "Copia múltiple": how many records, from the selected one on, go onto the clipboard together.
#pragma once
#include "VudBase.h"

class QPushButton;
class QSpinBox;

class TFormDataMultiCopy : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormDataMultiCopy(QWidget* owner = nullptr);

    int Count = 1; // in: the default; out: the chosen number
    int Maximum = 5000;

    QSpinBox* EditCount() const { return FEdit; }
    QPushButton* ButtonOk() const { return FButtonOk; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSpinBox* FEdit;
    QPushButton* FButtonOk;
};
