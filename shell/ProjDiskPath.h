// "Ruta de Cración del Disco de Juego": where the game disk goes. A floppy drive is taken only at
// its root; a CD-ROM never; a missing folder is created on request.
#pragma once
#include "FolderPathForm.h"

class TFormProjectDiskPath : public TFormFolderPath {
    Q_OBJECT
public:
    TFormProjectDiskPath(QWidget* owner, const QString& path);

protected:
    bool FloppyAccepts(const QString& full, const DriveProbe& drives) const override;
};
