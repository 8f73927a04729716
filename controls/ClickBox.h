// A read-only box that opens its picker when clicked (or on Space / Enter).
#pragma once
#include <QLineEdit>
#include <functional>

class TClickBox : public QLineEdit {
public:
    explicit TClickBox(QWidget* parent = nullptr);
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
