// The folder dialogs of the project manager and the game disk: an absolute path (this system's
// counterpart of "X:\"), never on a CD, on a disk that is ready, created on request when missing.
// Whether a floppy disk will do is each dialog's own rule.
#pragma once
#include "FolderChooser.h"
#include "VudBase.h"

class DriveProbe;

class TFormFolderPath : public TFormVudBase {
    Q_OBJECT
public:
    // The accepted folder, full, with a trailing separator.
    const QString& Path() const { return path; }
    void SetEditText(const QString& text);

    void ButtonOkClick();
    // The folder need not exist yet: OK offers to create it.
    static bool AcceptablePath(const QString& text);

protected:
    TFormFolderPath(QWidget* owner, const QString& initial, const QString& objectName,
                    const QString& title);
    // `full` lies on a floppy disk.
    virtual bool FloppyAccepts(const QString& full, const DriveProbe& drives) const = 0;

private:
    void EditPathChange();

    QString path;
    TFolderChooserParts ui;
};
