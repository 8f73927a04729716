// The small dialogs that ask the database window for one number: a labelled spin box above the
// OK/Cancel row. What OK does with the number is each dialog's own.
#pragma once
#include "VudBase.h"

class QPushButton;
class QSpinBox;

class TFormCountDialog : public TFormVudBase {
    Q_OBJECT
public:
    QSpinBox* EditCount() const { return FEdit; }
    QPushButton* ButtonOk() const { return FButtonOk; }

protected:
    TFormCountDialog(QWidget* owner, const QString& objectName, const QString& title,
                     const QString& label, int maximum);

    QSpinBox* FEdit;
    QPushButton* FButtonOk;
};
