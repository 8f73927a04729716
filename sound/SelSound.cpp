/*
 * A dialog for choosing a sound effect with its volume, tempo and balance, with play and stop
 * buttons to audition it. Unlike the music dialog, it has no fade-in and no listen-only mode, and
 * no slider has a handler: values are read only when a sound is played or the dialog is accepted.
 * Each play hands the effect and its settings to the shared audio functions, and no now-playing
 * record is kept.
 */
#include "SelSound.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "AudioCoordinator.h"
#include "Hourglass.h"
#include "Materials.h"

namespace {
const QString kFolder = QStringLiteral("Sound");
} // namespace

TFormSelSound::TFormSelSound(QWidget* owner) : TFormSelSound(PlatformSoundMaterials(), owner)
{
}

TFormSelSound::TFormSelSound(TSoundMaterialSource& materials, QWidget* owner)
    : TFormVudBase(owner), FMaterials(materials)
{
    setObjectName("FormSelSound");
    setWindowTitle(QStringLiteral("Efectos Sonoros"));

    auto* grid = new QGridLayout;
    FVolume = AddSoundSlider(grid, 0, QStringLiteral("Volumen"), "SliderVolume", {});
    FTempo =
        AddSoundSlider(grid, 1, QStringLiteral("Tempo"), "SliderTempo",
                       {QStringLiteral("50%"), QStringLiteral("100%"), QStringLiteral("150%")});
    FBalance = AddSoundSlider(
        grid, 2, QStringLiteral("Balance"), "SliderBalance",
        {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")});
    const TSoundPickerParts parts = BuildSoundPicker(
        this, FMaterials.List(kFolder, MaterialExtensions(kFolder)), "ListSound", 220, grid);
    FList = parts.List;
    // Only now: building the dialog already sends the list events, and the filter reads FList.
    FList->installEventFilter(this);

    connect(parts.Play, &QPushButton::clicked, this, [this] { ButtonPlayClick(); });
    connect(parts.Stop, &QPushButton::clicked, this, [this] { ButtonStopClick(); });
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { ButtonPlayClick(); });

    SetSetting(TSoundSetting{});
}

// Returns false on cancel and leaves the caller's setting untouched.
bool TFormSelSound::Execute(TSoundSetting& setting)
{
    SetSetting(setting);
    if (exec() != QDialog::Accepted)
        return false;
    setting = Setting();
    return true;
}

void TFormSelSound::SetSetting(const TSoundSetting& setting)
{
    // No filling guard is needed, since no slider is connected to a handler.
    SelectMaterialRow(FList, setting.Name);
    FVolume->setValue(SoundSliders::PositionOfVolume(setting.Volume));
    FTempo->setValue(SoundSliders::PositionOfTempo(setting.Tempo));
    FBalance->setValue(SoundSliders::PositionOfBalance(setting.Balance));
}

TSoundSetting TFormSelSound::Setting() const
{
    TSoundSetting s;
    const QListWidgetItem* item = FList->currentItem();
    // An item must be both current and selected to count; otherwise the setting names kNoSound.
    s.Name = item && item->isSelected() ? StripRtpMark(item->text()) : kNoSound;
    s.Volume = SoundSliders::VolumeOf(FVolume->value());
    s.Tempo = SoundSliders::TempoOf(FTempo->value());
    s.Balance = SoundSliders::BalanceOf(FBalance->value());
    return s;
}

void TFormSelSound::ButtonPlayClick()
{
    const TSoundSetting setting = Setting();
    // With nothing selected, Play acts as Stop.
    if (setting.Name == kNoSound) {
        ButtonStopClick();
        return;
    }
    // Each play passes volume, tempo and balance along with the effect itself, after the wave
    // outputs are opened.
    OpenWaveVoices();
    const QString file = FMaterials.Resolve(setting.Name, kFolder, MaterialExtensions(kFolder));
    PlaySoundEffect(QFile::encodeName(file).toStdString(), setting.Volume, setting.Tempo,
                    setting.Balance);
}

void TFormSelSound::ButtonStopClick()
{
    // Stops sound effects through the shared audio functions; nothing here tracks which effect is
    // playing.
    StopSoundEffects();
}

bool TFormSelSound::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter in the list plays the selection and is consumed, so it does not reach the
    // dialog's default button.
    if (watched == FList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonPlayClick();
            return true;
        }
    }
    return TFormVudBase::eventFilter(watched, event);
}
