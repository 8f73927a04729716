/*
 * Builds the version dialog: a framed splash picture above a row holding the program icon scaled
 * to 48 by 48, the version line from kVersionText, and a default OK button that accepts the
 * dialog.
 */
#include "AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFormAboutBox::TFormAboutBox(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormAboutBox"));
    setWindowTitle(QStringLiteral("Información de la versión de Taleforge Studio"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ImageSplash"));
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/splash.png")));
    picture->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(picture);

    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ImageIcon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/app.png"))
                        .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(icon);
    auto* text = new QLabel(QString::fromUtf8(kVersionText), this);
    text->setObjectName(QStringLiteral("LabelVersion"));
    QFont f = text->font();
    // The version line is bold and a quarter larger than the label's own font, so 8 points become
    // 10.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setBold(true);
    text->setFont(f);
    row->addWidget(text, 1);
    ButtonOk = new QPushButton(QStringLiteral("Aceptar"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ButtonOk);
    layout->addLayout(row);
    // The dialog takes exactly the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
