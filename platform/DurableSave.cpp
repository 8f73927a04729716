#include "DurableSave.h"

#include "AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

bool CommitDurably(QSaveFile& file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        file.commit(); // closes it; the cancelled file replaces nothing
        return false;
    }
    if (!file.commit())
        return false;
    SyncFolder(QFileInfo(file.fileName()).absolutePath().toStdString());
    return true;
}
