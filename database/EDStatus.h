// "Estados": conditions such as poison, their effects in and out of battle, their colour and
// messages. The first condition is fixed in kind: most of its fields cannot be edited.
#pragma once
#include <QColor>
#include <array>
#include <string>

#include "DataRecordPage.h"
#include "LD_Status.h"

class QGroupBox;
class TVireoBitmap;

// The 20 text colours of a system graphic: row r, column i at pixel (16 i, 56 + 16 r). A
// missing picture, a pixel outside it or a colour its palette lacks reads black.
std::array<QColor, 20> SystemTextColours(const TVireoBitmap* picture);
// The same for the system graphic named in the database (folder "System").
std::array<QColor, 20> SystemTextColours(const std::string& systemName);

class TFormEDStatus : public TFormDataRecordPage<TVudStatusItem> {
    Q_OBJECT
public:
    explicit TFormEDStatus(QWidget* owner = nullptr);

    QLineEdit* EditName() const { return FName; }
    QComboBox* ComboColour() const { return FColour; }
    QSpinBox* EditPriority() const { return FPriority; }
    QSpinBox* EditHpStep() const { return FHpStep; }
    QSpinBox* EditLimitAttack() const { return FLimitAttackValue; }
    QCheckBox* CheckLimitAttack() const { return FLimitAttack; }
    QButtonGroup* TypeGroup() const { return FType; }
    // The groups the first condition cannot edit.
    const std::vector<QWidget*>& FixedForFirst() const { return FFixed; }

protected:
    TCatalog& Catalog() const override;
    void UpdateControls() override;
    void ShowMore(TVudStatusItem& r) override;

private:
    QGroupBox* group(const QString& caption, bool fixed);
    void fillColours();

    QLineEdit* FName;
    QButtonGroup* FType;
    QComboBox* FColour;
    QSpinBox *FPriority, *FLimitAttackValue, *FLimitSkillValue, *FHpStepRate, *FHpStep,
        *FMpStepRate, *FMpStep;
    QCheckBox *FLimitAttack, *FLimitSkill;
    std::vector<QWidget*> FFixed;
};
