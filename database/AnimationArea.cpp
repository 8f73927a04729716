/*
 * A fixed 160 × 120 widget that keeps the chosen animation, exposes its name as the accessible
 * description and paints itself black.
 */
#include "AnimationArea.h"

#include <QPainter>

#include "LD_Animation.h"
#include "TextCodec.h"

TAnimationArea::TAnimationArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewAnimation"));
    setFixedSize(160, 120);
    setAccessibleName(QStringLiteral("Animación de batalla"));
}

void TAnimationArea::SetAnimation(const TVudAnimationItem* animation, int)
{
    FAnimation = animation;
    // The stored name is converted from code page 1252; null clears the description.
    setAccessibleDescription(animation ? FromCp1252(animation->Name) : QString());
    update();
}

void TAnimationArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
