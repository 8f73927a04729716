/*
 * Lists and resolves material files for the Qt side of the editor. For each folder it merges the
 * project's files with the run-time package's, appending kRtpMark to names found only in the
 * package. It resolves a name to a path by searching the project first. Names are compared
 * case-folded throughout, so "Hero" and "hero" are one material, and the std::filesystem look-up
 * receives paths in the file system's encoding.
 */
#include "Materials.h"

#include "AtomicFile.h"
#include "Hourglass.h"
#include "MaterialLookup.h"
#include "NaturalSort.h"
#include "ProgramFolder.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
const QStringList kPictureExtensions = {QStringLiteral("bmp"), QStringLiteral("png"),
                                        QStringLiteral("xyz")};

// Names (without extension) of the plain, visible files of `folder` with one of the extensions.
QStringList collect(const QString& folder, const QStringList& extensions)
{
    QStringList names;
    QSet<QString> seen;
    if (folder.isEmpty())
        return names;
    // Sorting by name decides which of two spellings of one name is kept, since the first one seen
    // wins. QDir::Files without the hidden flag leaves hidden files out.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        // A file named only by its extension, such as ".png", has an empty base name and is
        // skipped.
        if (!extensions.contains(f.suffix().toLower()) || f.completeBaseName().isEmpty())
            continue;
        const QString name = f.completeBaseName();
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names << name;
        }
    }
    // The final order is natural, not the directory's.
    NaturalSort(names);
    return names;
}

QString resolveIn(const QString& base, const QString& name, const QString& folder,
                  const QStringList& extensions)
{
    if (base.isEmpty())
        return {};
    std::vector<std::string> exts;
    for (const QString& e : extensions)
        exts.push_back(e.toStdString());
    const std::filesystem::path found =
        FindMaterialFile(QFile::encodeName(WithTrailingSeparator(base + folder)).toStdString(),
                         name.toStdString(), exts);
    return found.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(found.string()));
}
} // namespace

const QStringList& MaterialFolders()
{
    static const QStringList folders = {
        QStringLiteral("Backdrop"), QStringLiteral("Battle"),  QStringLiteral("CharSet"),
        QStringLiteral("ChipSet"),  QStringLiteral("FaceSet"), QStringLiteral("GameOver"),
        QStringLiteral("Monster"),  QStringLiteral("Movie"),   QStringLiteral("Music"),
        QStringLiteral("Panorama"), QStringLiteral("Picture"), QStringLiteral("Sound"),
        QStringLiteral("System"),   QStringLiteral("Title")};
    return folders;
}

QStringList MaterialExtensions(const QString& folder)
{
    // Folder names are matched exactly. Each graphics folder takes bmp, png and xyz, and an
    // unknown folder gets no extensions.
    if (folder == QLatin1String("Music"))
        return {QStringLiteral("mid"), QStringLiteral("wav"), QStringLiteral("mp3")};
    if (folder == QLatin1String("Sound"))
        return {QStringLiteral("wav")};
    if (folder == QLatin1String("Movie"))
        return {QStringLiteral("avi"), QStringLiteral("mpg")};
    return MaterialFolders().contains(folder) ? kPictureExtensions : QStringList();
}

void ListMaterials(QStringList& target, const QString& folder, const QStringList& extensions)
{
    HourglassGuard hourglass;
    target = MaterialList(CurrentProjectFolder(), RuntimePackagePath(), folder, extensions);
}

QStringList MaterialList(const QString& project, const QString& rtp, const QString& folder,
                         const QStringList& extensions)
{
    // Extensions are lowered here because collect compares them with lowered suffixes.
    QStringList lower;
    for (const QString& e : extensions)
        lower << e.toLower();
    QStringList target = collect(project.isEmpty() ? QString() : project + folder, lower);
    QSet<QString> inProject;
    for (const QString& n : target)
        inProject.insert(n.toCaseFolded());
    // Example: a project holding "Hero" and a package holding "hero" and "Slime" give "Hero", then
    // "Slime" followed by kRtpMark.
    for (const QString& n : collect(rtp.isEmpty() ? QString() : rtp + folder, lower)) {
        if (!inProject.contains(n.toCaseFolded()))
            target << n + kRtpMark;
    }
    return target;
}

bool IsRtpMaterial(const QString& name)
{
    return name.endsWith(kRtpMark);
}

QString StripRtpMark(const QString& name)
{
    // A name without the mark comes back unchanged.
    return IsRtpMaterial(name) ? name.chopped(kRtpMark.size()) : name;
}

bool IsBareMaterialName(const QString& name)
{
    return MaterialNameIsBare(name.toStdString());
}

QString ResolveMaterialFile(const QString& name, const QString& folder,
                            const QStringList& extensions)
{
    if (!IsBareMaterialName(name))
        return {};
    QString found = resolveIn(CurrentProjectFolder(), name, folder, extensions);
    if (found.isEmpty())
        found = resolveIn(RuntimePackagePath(), name, folder, extensions);
    // A name found nowhere is returned as given rather than empty; only a name that is not bare
    // gives empty.
    return found.isEmpty() ? name : found;
}

void RemoveProjectSaveLeftovers(const QString& projectFolder)
{
    const QString folder = WithTrailingSeparator(projectFolder);
    RemoveSaveLeftovers(ToStoragePath(folder));
    // Leftovers are cleared in the project folder and in each material folder, not in folders
    // below them.
    for (const QString& m : MaterialFolders())
        RemoveSaveLeftovers(ToStoragePath(folder + m));
}
