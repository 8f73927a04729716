#include "ProjDiskPath.h"

#include "DriveProbe.h"

#include <QDir>

TFormProjectDiskPath::TFormProjectDiskPath(QWidget* owner, const QString& initial)
    : TFormFolderPath(owner, initial, QStringLiteral("FormProjectDiskPath"),
                      QStringLiteral("Ruta de Cración del Disco de Juego"))
{
}

bool TFormProjectDiskPath::FloppyAccepts(const QString& full, const DriveProbe& drives) const
{
    // Volumes go onto whole disks: only the drive's root will do.
    return QDir::cleanPath(full) == QDir::cleanPath(drives.DriveRoot(full));
}
