// "Habilidades": skills by kind (normal, teleport, escape, switch), their costs, messages,
// effects, conditions and attributes, with the battle animation playing beside them.
#pragma once
#include <string>

#include "DataRecordPage.h"
#include "LD_Skill.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TAnimationPreview;
class TMarkList;

// The use message the preset buttons write: "¡" + name + the suffix, with "!" only while the
// name has at most 18 characters (stored text, one byte a character). Presets 0..2 are
// "Recitar", "Lanzar" and "Usar".
std::string SkillMessagePreset(const std::string& name, int preset);

class TFormEDSkill : public TFormDataRecordPage<TVudSkillItem> {
    Q_OBJECT
public:
    explicit TFormEDSkill(QWidget* owner = nullptr);

    QComboBox* ComboKind() const { return FKind; }
    QComboBox* ComboScope() const { return FScope; }
    QComboBox* ComboAnimation() const { return FAnimation; }
    QLineEdit* EditMessage(int line) const { return line == 0 ? FMessage1 : FMessage2; }
    QPushButton* ButtonPreset(int k) const { return FPresets[size_t(k)]; }
    QGroupBox* GroupEffects() const { return FEffects; }
    QGroupBox* GroupFlags() const { return FFlags; }
    QGroupBox* GroupConditions() const { return FConditionGroup; }
    QGroupBox* GroupAttributes() const { return FAttributeGroup; }
    QCheckBox* CheckDefense() const { return FDefense; }
    QWidget* GroupMessage() const { return FMessageGroup; }
    QWidget* GroupSound() const { return FSoundGroup; }
    QWidget* GroupSwitch() const { return FSwitchGroup; }
    QWidget* GroupPlaces() const { return FPlaces; }
    QPushButton* ButtonSwitch() const { return FSwitch; }
    TMarkList* ListConditions() const { return FConditions; }
    TMarkList* ListAttributes() const { return FAttributes; }
    TAnimationPreview* Preview() const { return FPreview; }

    void Setup() override;
    void PresetClick(int preset);
    void SwitchClick();
    void SoundClick();

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudSkillItem& r) override;
    void UpdateControls() override;

private:
    QWidget* buildLeft();
    QWidget* buildMiddle();
    QWidget* buildRight();

    QComboBox *FKind, *FFailure, *FScope, *FAnimation;
    QLineEdit *FMessage1, *FMessage2;
    std::array<QPushButton*, 3> FPresets{};
    QGroupBox *FEffects, *FFlags, *FConditionGroup, *FAttributeGroup;
    QWidget *FMessageGroup, *FSoundGroup, *FSwitchGroup, *FPlaces, *FFailureGroup, *FScopeGroup,
        *FAnimationGroup;
    QCheckBox* FDefense;
    QPushButton *FSwitch, *FSound;
    TMarkList *FConditions, *FAttributes;
    TAnimationPreview* FPreview;
};
