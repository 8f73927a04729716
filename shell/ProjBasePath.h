// "Ruta de Proyecto": choose the folder in which projects are created and searched.
#pragma once
#include "FolderChooser.h"
#include "VudBase.h"

class TFormProjectBasePath : public TFormVudBase {
    Q_OBJECT
public:
    TFormProjectBasePath(QWidget* owner, const QString& path);

    // The accepted folder, full, with a trailing separator.
    const QString& Path() const { return path; }
    void SetEditText(const QString& text);

    void ButtonOkClick();
    // An absolute path (this system's counterpart of "X:\"); the folder need not exist yet.
    static bool AcceptablePath(const QString& text);

private:
    void EditPathChange();

    QString path;
    TFolderChooserParts ui;
};
