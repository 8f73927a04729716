// Project folders in a base folder: which names may be one, the next free name, and the projects
// found there. The project dialogs use these without the project manager.
#pragma once
#include <QList>
#include <QString>

// The nine characters a project folder name may not hold: \ / : ? * < > | "
bool HasForbiddenCharacter(const QString& name);
// A single folder name: not empty, no forbidden character, not "." or "..".
bool IsProjectFolderName(const QString& name);
// "Proyecto<N>" with the smallest N for which no such folder exists in `base`.
QString ProposeProjectFolderName(const QString& base);

struct TProjectEntry {
    QString Folder;
    QString Title;
};
// The sub-folders of `base` that hold TFPLAY.exe, sorted by folder name, with their titles.
QList<TProjectEntry> ListProjects(const QString& base);
