// The battle animation preview of the skill and item pages: a small area that plays the chosen
// animation over and over, starting after a short black pause.
#pragma once
#include <QWidget>

class TVudAnimationItem;

class TAnimationArea : public QWidget {
public:
    static constexpr int kLagOnShow = 10;    // frames of black when a record is shown
    static constexpr int kLagOnChange = 2;   // ... when another animation is chosen
    explicit TAnimationArea(QWidget* parent = nullptr);
    // Null: a black area.
    void SetAnimation(const TVudAnimationItem* animation, int lag);
    const TVudAnimationItem* Animation() const { return FAnimation; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TVudAnimationItem* FAnimation = nullptr;
};
