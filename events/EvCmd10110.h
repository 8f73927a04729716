// "Mostrar mensaje": the message in a memo of four lines, with guides where a message line
// reaches the message window's edge with and without a face graphic.
#pragma once
#include "EvCmdBase.h"

class TFixedMemo;

class TFormEvCmd10110 : public TFormEvCmdBase {
    Q_OBJECT
public:
    TFormEvCmd10110(const TCommandDialog& dialog, QWidget* owner);
    TFixedMemo* Memo() const { return FMemo; }

    static constexpr int kLines = 4;
    static constexpr int kColumns = 56;
    static constexpr int kFaceGuide = 38; // message line edge beside a face graphic
    static constexpr int kGuide = 50;     // message line edge without one

protected:
    void LoadValues() override;
    bool StoreValues() override;

private:
    TFixedMemo* FMemo;
};
