// "Objetos": items of eleven kinds; each kind shows the groups that apply to it (weapons their
// attack and hands, armour its protections, medicine its recovery, books the skill they teach).
#pragma once
#include <utility>
#include <vector>

#include "DataRecordPage.h"
#include "LD_Item.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TAnimationPreview;
class TMarkList;

class TFormEDItem : public TFormDataRecordPage<TVudItemItem> {
    Q_OBJECT
public:
    explicit TFormEDItem(QWidget* owner = nullptr);

    QComboBox* ComboKind() const { return FKind; }
    QComboBox* ComboUses() const { return FUses; }
    QComboBox* ComboSkill() const { return FSkill; }
    QComboBox* ComboAnimation() const { return FAnimation; }
    TMarkList* ListHeroes() const { return FHeroes; }
    TMarkList* ListConditions() const { return FConditions; }
    TMarkList* ListAttributes() const { return FAttributes; }
    QGroupBox* GroupHeroes() const { return FHeroGroup; }
    QGroupBox* GroupConditions() const { return FConditionGroup; }
    QGroupBox* GroupAttributes() const { return FAttributeGroup; }
    QGroupBox* GroupSkill() const { return FSkillGroup; }
    QLabel* LabelChance() const { return FChanceLabel; }
    TAnimationPreview* Preview() const { return FPreview; }
    // The page's groups, by caption, with the kinds (bit k: kind k) that show them.
    const std::vector<std::pair<QWidget*, unsigned>>& KindGroups() const { return FKindGroups; }

    void Setup() override;
    void KindChosen(int kind);
    void SwitchClick();

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudItemItem& r) override;
    void UpdateControls() override;

private:
    QGroupBox* group(QWidget* parent, const QString& caption, unsigned kinds);
    QWidget* buildLeft();
    QWidget* buildMiddle();
    QWidget* buildRight();
    QSpinBox* number(QWidget* parent, QGridLayout* grid, int row, int column,
                     const QString& caption, int low, int high, int32_t TVudItemItem::*field);

    QComboBox *FKind, *FUses, *FSkill, *FAnimation;
    TMarkList *FHeroes, *FConditions, *FAttributes;
    QGroupBox *FHeroGroup, *FConditionGroup, *FAttributeGroup, *FSkillGroup;
    QLabel* FChanceLabel;
    QSpinBox* FChance;
    QPushButton* FSwitch;
    TAnimationPreview* FPreview;
    std::vector<std::pair<QWidget*, unsigned>> FKindGroups;
};
