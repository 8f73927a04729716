// The scratch folder TF_WORK: map work copies, the game disk staging folder, the battle test
// backup. Every process has its own (TF_WORK-<uid>-<pid>), private (0700), so no process can
// empty or remove another's; a symbolic link or a folder of another user in its place is
// refused rather than written into. A lock file inside, held while the process lives, tells
// the folders of running processes from those a crash left behind.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "ProjectFolders.h"

// This process's folder, with a trailing separator.
QString ScratchFolderPath();
// Empties this process's folder (creating it when missing). False when it cannot be made safe.
bool ResetScratchFolder();
// Makes the folder again when it vanished, keeping what it holds otherwise. False when it
// cannot be made safe.
bool EnsureScratchFolder();
// Where storage finds the open project's files: the current project folder, and this folder for
// the map work copies (made again before a work copy is written when it vanished).
TProjectFolders CurrentProjectFolders();
// Deletes this process's folder at exit.
void RemoveScratchFolder();
// Tests put the folder into a sandbox; empty restores the system temporary folder.
void SetScratchParentForTests(const QString& parent);

// Scratch folders of this user left by processes that no longer run (never this process's, never
// one whose process still holds its lock), each with a trailing separator.
QStringList StaleScratchFolders();
// Whether the process that made this folder still runs.
bool ScratchFolderInUse(const QString& folder);

// "GameDisk" inside the scratch folder: where the editor assembles a game disk and Setup
// gathers its volumes. Prepare empties it and makes it afresh; Remove deletes it, and the
// scratch folder too when Prepare had to make that (a running editor keeps work copies there).
class TStagingFolder {
public:
    // With a trailing separator.
    static QString Path();
    // Empty on success; otherwise the folder that could not be made safely.
    QString Prepare();
    void Remove();

private:
    bool madeWorkFolder = false;
};
