// A spin edit whose text is empty while it is disabled, so a value that does not apply is not
// shown.
#pragma once
#include <QSpinBox>

class TBlankingSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override;
    void changeEvent(QEvent* event) override;
};
