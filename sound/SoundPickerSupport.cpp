/*
 * Backs what the pickers share: the process-wide music setting, the 0..10 slider maps in both
 * directions, the editor's material lookup, and the builders of a picker's frame. A dialog fills a
 * grid through AddSoundSlider, hands it to BuildSoundPicker with the material names, then calls
 * SelectMaterialRow to show its current name.
 */
#include "SoundPickerSupport.h"

#include "ButtonRow.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "Materials.h"

TMusicSetting& NowPlayingMusic()
{
    // Created on first call and shared by every caller for the rest of the process.
    static TMusicSetting music;
    return music;
}

namespace SoundSliders {

namespace {
int position(int value, int offset, int unit)
{
    // Nearest position, so values stored by other means land where they belong.
    const int v = value - offset;
    // Rounds half away from zero before dividing, then clamps to 0..10: volume 57 gives (57 + 5) /
    // 10 = 6, tempo 100 gives (50 + 5) / 10 = 5, and a fade-in of 1499 ms gives 1.
    return std::clamp((v >= 0 ? v + unit / 2 : v - unit / 2) / unit, 0, 10);
}
} // namespace

int FadeInOf(int p)
{
    return p * 1000;
}
int VolumeOf(int p)
{
    return p * 10;
}
int TempoOf(int p)
{
    return p * 10 + 50;
}
int BalanceOf(int p)
{
    return p * 10;
}
int PositionOfFadeIn(int ms)
{
    return position(ms, 0, 1000);
}
int PositionOfVolume(int volume)
{
    return position(volume, 0, 10);
}
int PositionOfTempo(int tempo)
{
    return position(tempo, 50, 10);
}
int PositionOfBalance(int balance)
{
    return position(balance, 0, 10);
}

} // namespace SoundSliders

namespace {

// Passes each call straight to ListMaterials and ResolveMaterialFile.
class PlatformMaterials : public TSoundMaterialSource {
public:
    QStringList List(const QString& folder, const QStringList& extensions) override
    {
        QStringList names;
        ListMaterials(names, folder, extensions);
        return names;
    }
    QString Resolve(const QString& name, const QString& folder,
                    const QStringList& extensions) override
    {
        return ResolveMaterialFile(name, folder, extensions);
    }
};

} // namespace

TSoundMaterialSource& PlatformSoundMaterials()
{
    // One instance for the process, created on first use.
    static PlatformMaterials materials;
    return materials;
}

bool SameMaterialName(const QString& a, const QString& b)
{
    return QString::compare(StripRtpMark(a), StripRtpMark(b), Qt::CaseInsensitive) == 0;
}

QSlider* AddSoundSlider(QGridLayout* grid, int row, const QString& caption,
                        const QString& objectName, const QStringList& labels)
{
    auto* title = new QLabel(caption);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(objectName);
    // Every slider runs over positions 0..10, one tick and one page step per position, matching
    // the SoundSliders maps.
    slider->setRange(0, 10);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setMinimumWidth(180);
    title->setBuddy(slider);
    // Each slider takes two grid rows, the slider on row * 2 and its labels on row * 2 + 1, so
    // callers number their rows 0, 1, 2 without gaps.
    grid->addWidget(title, row * 2, 0);
    grid->addWidget(slider, row * 2, 1);
    if (!labels.isEmpty()) {
        auto* marks = new QHBoxLayout;
        for (int i = 0; i < labels.size(); ++i) {
            auto* label = new QLabel(labels[i]);
            label->setObjectName(objectName + QStringLiteral("Label%1").arg(i));
            // First label to the left, last to the right, any between centred; a single label is
            // aligned left.
            label->setAlignment(i == 0                   ? Qt::AlignLeft
                                : i == labels.size() - 1 ? Qt::AlignRight
                                                         : Qt::AlignHCenter);
            marks->addWidget(label, 1);
        }
        grid->addLayout(marks, row * 2 + 1, 1);
    }
    return slider;
}

TSoundPickerParts BuildSoundPicker(QDialog* dialog, const QStringList& names,
                                   const QString& listName, int minListHeight, QGridLayout* sliders)
{
    TSoundPickerParts parts{};
    parts.List = new QListWidget;
    parts.List->setObjectName(listName);
    parts.List->setAccessibleName(QStringLiteral("Archivos"));
    parts.List->setMinimumSize(200, minListHeight);
    // The no-sound entry is always row 0, so the material names start at row 1.
    parts.List->addItem(kNoSound);
    parts.List->addItems(names);

    parts.Play = new QPushButton(QStringLiteral("Reproducir"));
    parts.Play->setObjectName("ButtonPlay");
    // Not auto-default, so Enter does not press Play or Stop when one of them holds the focus.
    parts.Play->setAutoDefault(false);
    parts.Stop = new QPushButton(QStringLiteral("Parar"));
    parts.Stop->setObjectName("ButtonStop");
    parts.Stop->setAutoDefault(false);
    auto* playRow = new QHBoxLayout;
    playRow->addWidget(parts.Play);
    playRow->addWidget(parts.Stop);

    auto* sliderBox = new QGroupBox;
    // The group box takes over the caller's grid and the sliders in it.
    sliderBox->setLayout(sliders);

    const TButtonRow okRow = MakeButtonRow(dialog);
    parts.Ok = okRow.Ok;
    parts.Cancel = okRow.Cancel;

    auto* right = new QVBoxLayout;
    right->addLayout(playRow);
    right->addWidget(sliderBox);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(parts.List, 1);
    top->addLayout(right);
    // Installs the whole frame as the dialog's layout, which makes the dialog own every widget
    // built here.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addLayout(okRow.Layout);

    QObject::connect(parts.Ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return parts;
}

void SelectMaterialRow(QListWidget* list, const QString& name)
{
    // Clears the current row first, so a name that matches no row leaves nothing selected; the
    // first matching row wins.
    list->setCurrentRow(-1);
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (SameMaterialName(list->item(i)->text(), name)) {
            list->setCurrentRow(i);
            return;
        }
}
