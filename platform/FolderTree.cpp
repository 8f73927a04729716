/*
 * Removes a folder tree depth first, giving the owner write rights on each folder and non-link
 * file before removing it. Links are removed themselves and never followed. Success is judged only
 * by whether the path is gone.
 */
#include "FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
void makeWritable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner |
                                    QFile::ExeOwner);
}

void deleteTree(const QString& folder)
{
    makeWritable(folder);
    const QDir dir(folder);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString path = e.absoluteFilePath();
        if (e.isSymLink() || !e.isDir()) {
            QFile f(path);
            if (!e.isSymLink())
                QFile::setPermissions(path, e.permissions() | QFile::WriteOwner);
            f.remove();
        } else {
            deleteTree(path);
        }
    }
    QDir().rmdir(folder);
}
} // namespace

bool DeleteFolderTree(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        QFile::remove(info.absoluteFilePath());
        return !QFileInfo(folder).exists() && !QFileInfo(folder).isSymLink();
    }
    // A plain file is left in place and reported as a failure, while a missing path counts as
    // success.
    if (!info.isDir())
        return !info.exists();
    deleteTree(info.absoluteFilePath());
    return !QFileInfo::exists(folder);
}
