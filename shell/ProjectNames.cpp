/*
 * Checks project folder names, proposes a free one and lists the projects in a base folder, all by
 * asking the file system through Qt.
 */
#include "ProjectNames.h"

#include "Hourglass.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

bool HasForbiddenCharacter(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:?*<>|\"");
    // One forbidden character anywhere is enough to make the name invalid.
    return std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

bool IsProjectFolderName(const QString& name)
{
    return !name.isEmpty() && !HasForbiddenCharacter(name) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

QString ProposeProjectFolderName(const QString& base)
{
    const QString folder = WithTrailingSeparator(base);
    // Counts up from 1 until a name is free. With Proyecto1 and Proyecto2 present it returns
    // "Proyecto3". The loop ends only when a free name is found.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Proyecto%1").arg(n);
        if (!QFileInfo::exists(folder + name))
            return name;
    }
}

QList<TProjectEntry> ListProjects(const QString& base)
{
    HourglassGuard hourglass;
    const QString folder = WithTrailingSeparator(base);
    QList<TProjectEntry> projects;
    const QStringList dirs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& d : dirs) {
        // A sub-folder counts as a project only when TFPLAY.exe is a file inside it.
        if (QFileInfo(folder + d + QStringLiteral("/TFPLAY.exe")).isFile())
            projects.append({d, ReadGameTitle(folder + d)});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Folder names are compared without regard to case; the stable sort keeps the listing order of
    // names that compare equal.
    std::stable_sort(projects.begin(), projects.end(), [&](const auto& a, const auto& b) {
        return collator.compare(a.Folder, b.Folder) < 0;
    });
    return projects;
}
