/*
 * Copies the sample game's database, map tree and map files from the program folder's Sample
 * folder into a project folder. The sample counts as available only when both the database and the
 * map tree file are there.
 */
#include "SampleGame.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>

namespace {
QString sampleFolder()
{
    return ProgramFolder() + QStringLiteral("Sample/");
}
} // namespace

bool SampleGameAvailable()
{
    const QDir sample(sampleFolder());
    return sample.exists(QStringLiteral("TFPLAY.ldb")) &&
           sample.exists(QStringLiteral("TFPLAY.lmt"));
}

bool CopySampleGame(const QString& projectFolder)
{
    const QString folder = WithTrailingSeparator(projectFolder);
    if (!SampleGameAvailable())
        return false;
    const QDir sample(sampleFolder());
    const QStringList files = sample.entryList(
        {QStringLiteral("TFPLAY.ldb"), QStringLiteral("TFPLAY.lmt"), QStringLiteral("Map*.lmu")},
        QDir::Files);
    for (const QString& name : files) {
        // The old file is removed first because QFile::copy does not replace an existing file.
        QFile::remove(folder + name);
        // Copying stops at the first failure; files copied before it stay in the project folder.
        if (!QFile::copy(sample.filePath(name), folder + name))
            return false;
        // Each copy is made writable for its owner, whatever permissions the sample file had.
        QFile(folder + name)
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return true;
}
