// "Esperar": the time to wait, in tenths of a second.
#pragma once
#include "EvCmdBase.h"

class QSpinBox;

class TFormEvCmd11410 : public TFormEvCmdBase {
    Q_OBJECT
public:
    TFormEvCmd11410(const TCommandDialog& dialog, QWidget* owner);
    QSpinBox* EditTime() const { return FTime; }

protected:
    void LoadValues() override;
    bool StoreValues() override;

private:
    QSpinBox* FTime;
};
