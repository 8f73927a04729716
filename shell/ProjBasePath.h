// "Ruta de Proyecto": choose the folder in which projects are created and searched. Never on a
// floppy disk.
#pragma once
#include "FolderPathForm.h"

class TFormProjectBasePath : public TFormFolderPath {
    Q_OBJECT
public:
    TFormProjectBasePath(QWidget* owner, const QString& path);

protected:
    bool FloppyAccepts(const QString&, const DriveProbe&) const override { return false; }
};
