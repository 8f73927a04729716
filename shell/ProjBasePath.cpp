/*
 * Sets up the project base-folder chooser on the shared folder-path form.
 */
#include "ProjBasePath.h"

TFormProjectBasePath::TFormProjectBasePath(QWidget* owner, const QString& initial)
    : TFormFolderPath(owner, initial, QStringLiteral("FormProjectBasePath"),
                      QStringLiteral("Ruta de Proyecto"))
{
}
