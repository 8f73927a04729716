#include "DurableSave.h"

#include "AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

bool CommitDurably(QSaveFile& file)
{
    // A disk that fills up can cut the file short without the save file noticing; what reached
    // the file must be all that was written.
    struct stat written {};
    const bool whole = file.flush() && file.error() == QFileDevice::NoError &&
                       ::fstat(file.handle(), &written) == 0 && written.st_size == file.pos();
    if (!whole || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        file.commit(); // closes it; the cancelled file replaces nothing
        return false;
    }
    if (!file.commit())
        return false;
    SyncFolder(QFileInfo(file.fileName()).absolutePath().toStdString());
    return true;
}

bool WriteFileDurably(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return CommitDurably(file);
}
