// "Terrenos": each kind of ground's battle backdrop, vehicles, damage, encounters and how much of
// a character standing on it is seen.
#pragma once
#include "DataRecordPage.h"
#include "LD_Ground.h"

class QLabel;
class QPushButton;

class TFormEDGround : public TFormDataRecordPage<TVudGroundItem> {
    Q_OBJECT
public:
    explicit TFormEDGround(QWidget* owner = nullptr);
    QLineEdit* EditName() const { return FName; }
    QSpinBox* EditDamage() const { return FDamage; }
    QSpinBox* EditEncounter() const { return FEncounter; }
    QComboBox* ComboTransparency() const { return FTransparency; }

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudGroundItem& r) override;

private:
    void chooseBackdrop();

    QLineEdit* FName;
    QLabel* FBackdrop;
    QLabel* FPreview;
    QSpinBox *FDamage, *FEncounter;
    QComboBox* FTransparency;
};
