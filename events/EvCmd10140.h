// "Elecciones": up to four choice texts and what cancelling does; the block is rebuilt so the
// bodies of the choices that remain are kept.
#pragma once
#include <array>

#include "BlockBodies.h"
#include "EvCmdBase.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

class TFormEvCmd10140 : public TFormEvCmdBase {
    Q_OBJECT
public:
    TFormEvCmd10140(const TCommandDialog& dialog, QWidget* owner);

    QLineEdit* EditChoice(int i) const { return FChoices[size_t(i)]; }
    // 0 cancel impossible, 1-4 as that choice, 5 its own branch.
    QRadioButton* CancelButton(int value) const { return FCancel[size_t(value)]; }
    int Cancel() const;
    // Counted choices: up to the last non-empty box, the first always.
    int ChoiceCount() const;

protected:
    void LoadValues() override;
    bool StoreValues() override;

private:
    void choicesChanged();

    std::array<QLineEdit*, 4> FChoices{};
    std::array<QRadioButton*, 6> FCancel{};
    QButtonGroup* FCancelGroup;
    TBlockBodies FBodies;
};
