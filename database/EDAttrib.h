// "Atributos": the elements of weapons and skills and their damage rate for each rank.
#pragma once
#include "DataRecordPage.h"
#include "LD_Attrib.h"

class QSpinBox;

class TFormEDAttrib : public TFormDataRecordPage<TVudAttribItem> {
    Q_OBJECT
public:
    explicit TFormEDAttrib(QWidget* owner = nullptr);
    QLineEdit* EditName() const { return FName; }
    QSpinBox* EditRate(int rank) const { return FRates[rank]; }

protected:
    TCatalog& Catalog() const override;

private:
    QLineEdit* FName;
    QSpinBox* FRates[5];
};
