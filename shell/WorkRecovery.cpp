/*
 * Finds and restores map work copies that editor processes left in their scratch folders before
 * they ended. MarkScratchFolderProject writes a marker file naming the open project into this
 * process's scratch folder. FindUnsavedWork later reads that marker in each stale folder, collects
 * its MapNNNN.lmu files and deletes the folders that offer nothing. For each result the caller
 * shows RecoveryQuestion, then either copies the maps into its own scratch folder with
 * AdoptUnsavedWork or removes the stale folder with DiscardUnsavedWork.
 */
#include "WorkRecovery.h"

#include "FolderTree.h"
#include "ProgramFolder.h"
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace {
// The marker is appended straight to a folder path, so every folder passed to readMarker or built
// by ScratchFolderPath must already end in a separator.
const char* const kMarkerName = "Proyecto.txt";

QString readMarker(const QString& folder)
{
    QFile file(folder + QLatin1String(kMarkerName));
    // An unreadable or missing marker yields an empty string, which FindUnsavedWork treats as no
    // project. At most 4096 bytes are read, and trimming drops any trailing newline.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(4096)).trimmed();
}
} // namespace

void MarkScratchFolderProject(const QString& projectFolder)
{
    const QString marker = ScratchFolderPath() + QLatin1String(kMarkerName);
    // Forgetting the project removes the marker, so a later FindUnsavedWork finds no project for
    // this folder and deletes it.
    if (projectFolder.isEmpty()) {
        QFile::remove(marker);
        return;
    }
    if (!EnsureScratchFolder())
        return;
    // QSaveFile replaces the marker only on commit, so a crash while writing leaves the old marker
    // or none, never a cut-off path.
    QSaveFile file(marker);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(WithTrailingSeparator(projectFolder).toUtf8());
        file.commit();
    }
}

QList<TUnsavedWork> FindUnsavedWork()
{
    // Only exactly four digits match: "Map0012.lmu" gives map 12, while "Map12.lmu" and
    // "map0012.lmu" are ignored.
    static const QRegularExpression mapName(QStringLiteral("^Map(\\d{4})\\.lmu$"));
    QList<TUnsavedWork> found;
    for (const QString& folder : StaleScratchFolders()) {
        TUnsavedWork work;
        work.Folder = folder;
        work.Project = readMarker(folder);
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        for (const QFileInfo& f : files) {
            const QRegularExpressionMatch m = mapName.match(f.fileName());
            // Symbolic links are skipped, so only real files in the folder are ever offered or
            // copied.
            if (!m.hasMatch() || f.isSymLink())
                continue;
            work.Maps << m.captured(1).toInt();
            work.When = std::max(work.When, f.lastModified());
        }
        std::sort(work.Maps.begin(), work.Maps.end());
        // A folder is kept only if it has at least one map and its marker names a folder that
        // still exists as a directory; otherwise it is deleted at once.
        if (work.Maps.isEmpty() || work.Project.isEmpty() || !QFileInfo(work.Project).isDir())
            DeleteFolderTree(QDir::cleanPath(folder)); // nothing that could be given back
        else
            found << work;
    }
    std::sort(found.begin(), found.end(),
              [](const TUnsavedWork& a, const TUnsavedWork& b) { return a.When > b.When; });
    return found;
}

QString RecoveryQuestion(const TUnsavedWork& work)
{
    const int n = int(work.Maps.size());
    const QString maps = n == 1 ? QStringLiteral("1 mapa") : QStringLiteral("%1 mapas").arg(n);
    return QStringLiteral(
               "Se encontraron cambios sin guardar del proyecto '%1' (%2, %3). ¿Recuperarlos?")
        .arg(QDir(work.Project).dirName(), maps,
             work.When.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

bool AdoptUnsavedWork(const TUnsavedWork& work)
{
    if (!EnsureScratchFolder())
        return false;
    bool ok = true;
    for (int id : work.Maps) {
        // Rebuilds the zero-padded name the pattern matched, e.g. id 7 becomes "Map0007.lmu".
        const QString name = QStringLiteral("Map%1.lmu").arg(id, 4, 10, QLatin1Char('0'));
        const QString target = ScratchFolderPath() + name;
        // QFile::copy does not overwrite an existing file, so any older work copy is removed
        // first.
        QFile::remove(target);
        // The copy comes before "&& ok", so every map is still tried after one fails.
        ok = QFile::copy(work.Folder + name, target) && ok;
    }
    return ok;
}

void DiscardUnsavedWork(const TUnsavedWork& work)
{
    // Never a folder a running process still holds.
    if (!ScratchFolderInUse(work.Folder))
        DeleteFolderTree(QDir::cleanPath(work.Folder));
}
