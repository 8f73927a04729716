// "Copia múltiple": how many records, from the selected one on, go onto the clipboard together.
#pragma once
#include "CountDialog.h"

class TFormDataMultiCopy : public TFormCountDialog {
    Q_OBJECT
public:
    explicit TFormDataMultiCopy(QWidget* owner = nullptr);

    int Count = 1; // in: the default; out: the chosen number
    int Maximum = 5000;

protected:
    void showEvent(QShowEvent* event) override;
};
