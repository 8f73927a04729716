// The game disk dialog: the destination (a folder, or a floppy drive's root), whether the
// run-time package goes along, and "Comenzar", which packs the open project through TGamePacker.
// Beside it "Crear juego para navegador" writes the game for a web host (ExportWebGame).
#pragma once
#include "VudBase.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class TPathBox;

// The first floppy drive among `driveRoots` (in order), else the user's home folder: there is
// no drive A to fall back on here. With a trailing separator.
QString DefaultPackDestination(const QStringList& driveRoots);
// The mounted volumes' roots, sorted.
QStringList MountedDriveRoots();

class TFormProjectPack : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormProjectPack(QWidget* owner, const QString& projectFolder);

    const QString& Destination() const { return destination; }
    void SetDestination(const QString& folder);

    void ButtonStartClick();
    void PathBoxClick();
    // "Crear juego para navegador": asks for a folder and writes the browser game into it.
    void ButtonWebClick();

    // Tests replace the folder chooser (empty: cancelled).
    std::function<QString()> ChooseWebFolder;

    // Tests replace the copy's progress window (see FileCopier::Progress).
    std::function<bool(qint64 done, qint64 total)> CopyProgress;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Beyond the design: the author is told what players without the package will miss.
    void updateRtpWarning();

    QString project;
    QString destination;
    TPathBox* PathBox;
    QCheckBox* CheckIncludeRtp;
    QLabel* LabelRtpWarning;
    QStringList rtpOnly;
    QPushButton* ButtonStart;
    QPushButton* ButtonWeb;
    QPushButton* ButtonCancel;
    bool shown = false;
};
