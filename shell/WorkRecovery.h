// Unsaved map edits left behind by an editor that was killed or crashed. Each editor's scratch
// folder names the project its work copies belong to; at start-up the folders of processes that
// no longer run are offered back, and those with nothing to offer are removed.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// Records (or, with an empty folder, forgets) the open project in this process's scratch folder.
void MarkScratchFolderProject(const QString& projectFolder);

struct TUnsavedWork {
    QString Folder;  // the stale scratch folder, with a trailing separator
    QString Project; // the project folder its work copies belong to, with a trailing separator
    QList<int> Maps; // IDs of the maps with a work copy
    QDateTime When;  // the newest work copy
};

// Stale scratch folders with work copies, newest first. Stale folders without any are removed.
QList<TUnsavedWork> FindUnsavedWork();
// "Se encontraron cambios sin guardar del proyecto '…' (n mapas, fecha). ¿Recuperarlos?"
QString RecoveryQuestion(const TUnsavedWork& work);
// Copies the work copies into this process's scratch folder. False when one could not be copied.
bool AdoptUnsavedWork(const TUnsavedWork& work);
// Deletes the stale folder.
void DiscardUnsavedWork(const TUnsavedWork& work);
