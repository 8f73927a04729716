/*
 * Packs a project into an installable game disk. Run first checks the job, removes the project's
 * half-written saves and prepares a staging folder. It sets FullPackageFlag in the project ini
 * only while the archiver runs, writes a response file of what goes in, and calls the archiver
 * library. On a floppy destination it cuts the archive into numbered volumes. It then writes
 * Setup.ini with the disk count and copies Setup.ini, the installer set and the archive or volumes
 * through the Copy callback, asking for each floppy through AskDisk. Failures travel as EVudError
 * and become Error(); the flag and staging folder are cleared after each run.
 */
#include "ProjPackCore.h"

#include "AtomicFile.h"
#include "DataBase.h"
#include "DriveProbe.h"
#include "DurableSave.h"
#include "FileCopier.h"
#include "FolderTree.h"
#include "IniFile.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MaterialNames.h"
#include "Materials.h"
#include "ProgramFolder.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "Stream.h"
#include "TextCodec.h"
#include "VudError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSaveFile>
#include <QSet>

namespace {
const QString kSection = QStringLiteral("Setup");
const QStringList kProjectFiles = {QStringLiteral("TFPLAY.exe"), QStringLiteral("TFPLAY.ldb"),
                                   QStringLiteral("TFPLAY.ini"), QStringLiteral("TFPLAY.lmt")};
// The split moves data in pieces of at most 64 KiB, so a 1,440,000-byte volume never sits in
// memory whole.
constexpr qint64 kSplitBlock = 64 * 1024;

[[noreturn]] void fail(const QString& message)
{
    throw EVudError(message.toStdString());
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// True for C0 controls below U+0020, for DEL and for the C1 range U+0080 to U+009F; a tab or a
// newline makes it true.
bool hasControl(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return true;
    }
    return false;
}

// What a response file line and the quoted command line can carry unchanged.
bool listablePath(const QString& path)
{
    // A double quote would end the quoted folder early and a control character would break a
    // response line; both texts are written as CP1252 bytes, hence the code page test.
    return !path.contains('"') && !hasControl(path) && IsCp1252Text(path);
}

// The name Setup takes as the game's folder: it refuses the same characters.
bool usableProjectName(const QString& name)
{
    // "." and ".." are refused as well, since they name the current or parent folder rather than a
    // folder of their own.
    static const QString forbidden = QStringLiteral("\\/:?*<>|\"");
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        hasControl(name) || !IsCp1252Text(name))
        return false;
    for (QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}

// `name` as it is spelled in `folder` (names from the data ignore letter case), or empty.
QString existingName(const QString& folder, const QString& name)
{
    // The exact spelling is tried first, so the usual case needs no listing; otherwise the first
    // entry that matches without case wins, hidden entries included.
    if (QFileInfo::exists(folder + name))
        return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return QString();
}

void addExisting(QStringList& lines, const QString& folder, const QStringList& names)
{
    // Each name goes in as written in `names`, not as spelled on disk, and in the order of
    // `names`.
    for (const QString& n : names) {
        if (!existingName(folder, n).isEmpty())
            lines << n;
    }
}

QString quoted(const QString& folder)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(folder) + QLatin1Char('"');
}
} // namespace

// The number is zero-padded to three digits: ("Gesta", 7) gives "Gesta.007". SplitArchive stops
// before a thousandth volume.
QString PackVolumeName(const QString& projectName, int number)
{
    return projectName + QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
}

QStringList SplitArchive(const QString& archive, const QString& projectName, qint64 first,
                         qint64 next)
{
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("No se puede abrir el archivo %1.").arg(native(archive)));
    const QString folder = QFileInfo(archive).absolutePath() + '/';
    QStringList volumes;
    qint64 left = in.size();
    // An empty archive still makes one (empty) volume: Setup expects at least disk 1.
    do {
        // With the defaults, a 2,000,000-byte archive gives 640,000 bytes, then the remaining
        // 1,360,000 (less than `next`), so two volumes.
        const qint64 size = std::min(left, volumes.isEmpty() ? first : next);
        const QString path = folder + PackVolumeName(projectName, int(volumes.size()) + 1);
        // 999 volumes already written means this one would be the thousandth; the check comes
        // before anything is written for it.
        if (volumes.size() >= 999)
            fail(QStringLiteral("El juego necesita más de 999 disquetes."));
        // QSaveFile writes aside and only takes the volume's name on commit, so a failed volume
        // leaves no partial file under that name.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            fail(QStringLiteral("No se puede escribir el archivo %1.").arg(native(path)));
        for (qint64 done = 0; done < size;) {
            const QByteArray block = in.read(std::min(kSplitBlock, size - done));
            // An empty read before `size` is reached means the archive could not deliver its
            // bytes; without this check the loop would never end.
            if (block.isEmpty())
                fail(QStringLiteral("No se puede leer el archivo %1.").arg(native(archive)));
            if (out.write(block) != block.size())
                fail(QStringLiteral("No se puede escribir el archivo %1.").arg(native(path)));
            done += block.size();
        }
        if (!CommitDurably(out))
            fail(QStringLiteral("No se puede escribir el archivo %1.").arg(native(path)));
        volumes << path;
        left -= size;
    } while (left > 0);
    return volumes;
}

QStringList PackResponseLines(const QString& projectFolder, const QString& runtimePackage,
                              const QString& programFolder)
{
    const QString project = WithTrailingSeparator(projectFolder);
    const QString rtp = WithTrailingSeparator(runtimePackage);
    const QString program = WithTrailingSeparator(programFolder);
    const QStringList lib = {QStringLiteral("lib")};
    QStringList lines;
    // With a package, the lines run: the quoted package folder, its existing material folders, the
    // quoted project folder, its material folders and files, the map pattern, lib, and the quoted
    // package folder once more at the end.
    if (!rtp.isEmpty()) {
        lines << quoted(rtp);
        addExisting(lines, rtp, MaterialFolders());
    }
    lines << quoted(project);
    addExisting(lines, project, MaterialFolders());
    addExisting(lines, project, kProjectFiles);
    // A wildcard is not a literal name, so it goes in without the existence check.
    lines << QStringLiteral("Map????.lmu");
    addExisting(lines, project, lib);
    // lib comes from the program folder only when the project has none, a program folder was
    // given, and that folder has one.
    if (existingName(project, lib[0]).isEmpty() && !program.isEmpty() &&
        !existingName(program, lib[0]).isEmpty()) {
        lines << quoted(program);
        addExisting(lines, program, lib);
    }
    if (!rtp.isEmpty())
        lines << quoted(rtp);
    return lines;
}

namespace {
// The base names (lower case) of one material folder's files with the folder's extensions.
QSet<QString> materialBaseNames(const QString& folder, const QString& kind)
{
    QSet<QString> names;
    const QStringList extensions = MaterialExtensions(kind);
    // The suffix is lowered before lookup, and completeBaseName keeps everything before the last
    // dot: "Hero.01.PNG" gives "hero.01" when "png" is listed.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) {
        if (extensions.contains(f.suffix().toLower()))
            names.insert(f.completeBaseName().toLower());
    }
    return names;
}

std::vector<TMaterialName> projectMaterialNames(const QString& project)
{
    std::vector<TMaterialName> names;
    // What cannot be read names nothing; the game would not start with it anyway.
    try {
        TVudDataBase db;
        db.LoadFromFile(ToStoragePath(project + QStringLiteral("TFPLAY.ldb")));
        CollectMaterialNames(db, names);
    } catch (const std::exception&) {
    }
    // Each source has its own try, so a broken map tree or one bad map still lets the names from
    // the others count.
    try {
        const std::vector<uint8_t> bytes =
            ReadWholeFile(ToStoragePath(project + QStringLiteral("TFPLAY.lmt")));
        TReader r(bytes);
        TVudMapTree tree;
        tree.LoadTreeFromStream(r);
        CollectMaterialNames(tree, names);
    } catch (const std::exception&) {
    }
    for (const QString& file :
         QDir(project).entryList({QStringLiteral("Map????.lmu")}, QDir::Files)) {
        try {
            TVudMap map;
            map.LoadFromFileStrict(ToStoragePath(project + file));
            CollectMaterialNames(map, names);
        } catch (const std::exception&) {
        }
    }
    return names;
}
} // namespace

QStringList MaterialsOnlyInRuntimePackage(const QString& projectFolder,
                                          const QString& runtimePackage)
{
    // Without a package there is nothing that can be found only in it.
    if (runtimePackage.isEmpty())
        return {};
    const QString project = WithTrailingSeparator(projectFolder);
    const QString rtp = WithTrailingSeparator(runtimePackage);
    QHash<QString, QPair<QSet<QString>, QSet<QString>>> folders; // kind -> project's, package's
    QSet<QString> seen;
    QStringList missing;
    for (const auto& [folder, name] : projectMaterialNames(project)) {
        const QString kind = QString::fromStdString(folder);
        const QString text = FromCp1252(name);
        if (!IsBareMaterialName(text))
            continue;
        // Each kind's two listings are made once, when the first name of that kind appears.
        if (!folders.contains(kind))
            folders.insert(kind, {materialBaseNames(project + kind, kind),
                                  materialBaseNames(rtp + kind, kind)});
        const auto& [own, package] = folders[kind];
        const QString key = text.toLower();
        // Example: a map names Chipset "World", the project's Chipset has no world file and the
        // package has World.png, so "Chipset/World" is added. A later "WORLD" has the same
        // lower-case key and is skipped, so the first spelling is kept.
        if (!own.contains(key) && package.contains(key) && !seen.contains(kind + '/' + key)) {
            seen.insert(kind + '/' + key);
            missing << kind + '/' + text;
        }
    }
    missing.sort(Qt::CaseInsensitive);
    return missing;
}

QString GamePackTitleProblem(const QString& projectFolder)
{
    // Setup ends without a word on a disk without a title.
    if (ReadGameTitle(projectFolder).trimmed().isEmpty())
        return QStringLiteral(
            "El juego no tiene título. Escriba un título para el proyecto antes de "
            "crear la instalación.");
    return QString();
}

QString PackCommandLine(const QString& archive, const QString& responseFile)
{
    // Both paths get native separators; the archive path is quoted. check() has tested the project
    // folder and staging folder with listablePath.
    return QStringLiteral("a -+ -r2 -d -jsl \"%1\" @%2").arg(native(archive), native(responseFile));
}

// The project and destination are made absolute, cleaned and given a trailing separator, so later
// code appends names by concatenation. The program folder and package only gain the separator.
TGamePacker::TGamePacker(const TGamePackJob& j) : job(j)
{
    job.ProjectFolder =
        WithTrailingSeparator(QDir::cleanPath(QDir(j.ProjectFolder).absolutePath()));
    job.Destination = WithTrailingSeparator(QDir::cleanPath(QDir(j.Destination).absolutePath()));
    job.ProgramFolder = WithTrailingSeparator(j.ProgramFolder);
    job.RuntimePackage = WithTrailingSeparator(j.RuntimePackage);
}

QString TGamePacker::ProjectName() const
{
    // QDir cleans the trailing separator, so "/games/Gesta/" gives "Gesta".
    return QDir(job.ProjectFolder).dirName();
}

bool CopyWithoutProgress(const QStringList& from, const QStringList& to, QString& failedFile)
{
    FileCopier copier;
    // Progress always answers true, so the copy is never cancelled from here; false then means a
    // failure, which FailedFile names.
    copier.Progress = [](qint64, qint64) { return true; };
    const bool ok = copier.Copy(from, to);
    failedFile = copier.FailedFile();
    return ok;
}

QString TGamePacker::StagingFolder() const
{
    return TStagingFolder::Path();
}

QString TGamePacker::ArchivePath() const
{
    // The archive is named after the project, e.g. "Gesta.lzh" in staging; SplitArchive writes the
    // volumes beside it.
    return StagingFolder() + ProjectName() + QStringLiteral(".lzh");
}

bool TGamePacker::OnFloppy() const
{
    return Drives().IsFloppy(job.Destination);
}

bool TGamePacker::Run()
{
    // The results are reset so that the same packer can run again.
    error.clear();
    volumes.clear();
    diskCount = 0;
    bool complete = false;
    try {
        check();
        // The material folders are packed whole: no half-written file of ours may go with them.
        RemoveProjectSaveLeftovers(job.ProjectFolder);
        prepareStaging();
        // The flag is present only while pack() runs: the archiver takes TFPLAY.ini as it is then.
        setFlag(job.IncludeRtp);
        writeResponseFile();
        pack();
        // The archive holds the ini as it was while packing; the project itself keeps no flag.
        setFlag(false);
        // Only floppy destinations are split. Otherwise diskCount stays 0, which copySet reads as
        // one archive and Setup.ini records as DiskNumber.
        if (OnFloppy()) {
            volumes = SplitArchive(ArchivePath(), ProjectName());
            diskCount = int(volumes.size());
            if (TellDiskCount)
                TellDiskCount(diskCount);
        }
        // Setup.ini is written after the split because it records diskCount.
        writeSetupIni();
        complete = copySet();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Whatever happened, the project must not keep the flag: a run that cannot remove it failed.
    if (QFileInfo(job.ProjectFolder).isDir()) {
        SetFullPackageFlag(job.ProjectFolder, false);
        // The key is read back rather than trusting the call. If it still exists the run fails
        // even when all else succeeded; an earlier error message is kept over this one.
        if (IniFile(ProjectIniPath(job.ProjectFolder))
                .ValueExists(QStringLiteral("TFPLAY"), QStringLiteral("FullPackageFlag"))) {
            complete = false;
            if (error.isEmpty())
                error = QStringLiteral("No se puede escribir el archivo %1.")
                            .arg(native(ProjectIniPath(job.ProjectFolder)));
        }
    }
    // Staging goes on every path, after the flag is cleared.
    removeStaging();
    return complete;
}

void TGamePacker::check()
{
    if (!QFileInfo(job.ProjectFolder).isDir())
        fail(QStringLiteral("No se encuentra la carpeta del proyecto %1.")
                 .arg(native(job.ProjectFolder)));
    if (!usableProjectName(ProjectName()))
        fail(QStringLiteral(
            "El nombre de la carpeta del proyecto no es válido para un disco de juego."));
    const QString titleProblem = GamePackTitleProblem(job.ProjectFolder);
    if (!titleProblem.isEmpty())
        fail(titleProblem);
    // The title is kept here for Setup.ini.
    gameTitle = ReadGameTitle(job.ProjectFolder);
    // Only these three are required; TFPLAY.ini and the others in kProjectFiles go in only when
    // present.
    for (const QString& f : {QStringLiteral("TFPLAY.exe"), QStringLiteral("TFPLAY.ldb"),
                             QStringLiteral("TFPLAY.lmt")}) {
        if (existingName(job.ProjectFolder, f).isEmpty())
            fail(QStringLiteral("Falta el archivo %1 del proyecto.").arg(f));
    }
    // The package is only required when it is to be included.
    if (job.IncludeRtp && (job.RuntimePackage.isEmpty() || !QFileInfo(job.RuntimePackage).isDir()))
        fail(QStringLiteral("No está instalado el RTP de Taleforge Studio."));
    for (const QString& f : kInstallerFiles) {
        if (!QFileInfo(job.ProgramFolder + f).isFile())
            fail(QStringLiteral("No se encuentra el archivo %1.")
                     .arg(native(job.ProgramFolder + f)));
    }
    for (const QString& p :
         {job.ProjectFolder, job.IncludeRtp ? job.RuntimePackage : QString(), StagingFolder()}) {
        if (!listablePath(p))
            fail(QStringLiteral("La ruta %1 contiene caracteres que el archivador no admite.")
                     .arg(native(p)));
    }
    // The scratch folder is emptied after the run: a disk made there would be lost.
    if (!QDir::isAbsolutePath(job.Destination) || job.Destination.startsWith(ScratchFolderPath()))
        fail(QStringLiteral("No se puede establecer la ruta especificada."));
}

void TGamePacker::prepareStaging()
{
    const QString failed = staging.Prepare();
    if (!failed.isEmpty())
        fail(QStringLiteral("No se puede crear la carpeta temporal %1.").arg(native(failed)));
}

void TGamePacker::removeStaging()
{
    staging.Remove();
}

void TGamePacker::setFlag(bool value)
{
    // The key is read back. For true it must exist and for false it must be gone; either mismatch,
    // or a failed write, throws.
    const QString ini = ProjectIniPath(job.ProjectFolder);
    const bool written = SetFullPackageFlag(job.ProjectFolder, value);
    if (!written || IniFile(ini).ValueExists(QStringLiteral("TFPLAY"),
                                             QStringLiteral("FullPackageFlag")) != value)
        fail(QStringLiteral("No se puede escribir el archivo %1.").arg(native(ini)));
}

void TGamePacker::writeResponseFile()
{
    const QStringList lines = PackResponseLines(
        job.ProjectFolder, job.IncludeRtp ? job.RuntimePackage : QString(), job.ProgramFolder);
    const QString path = StagingFolder() + QStringLiteral("Response.lst");
    // Lines are joined with CRLF, with one after the last, and encoded as CP1252; this is why
    // check() insists on listable paths.
    if (!WriteFileDurably(path, ToCp1252Bytes(lines.join(QStringLiteral("\r\n")) + "\r\n")))
        fail(QStringLiteral("No se puede escribir el archivo %1.").arg(native(path)));
}

void TGamePacker::pack()
{
    const QByteArray command = ToCp1252Bytes(
        PackCommandLine(ArchivePath(), StagingFolder() + QStringLiteral("Response.lst")));
    if (!Unlha)
        fail(QStringLiteral("No se ha encontrado Unlha32.dll."));
    // Our library shows no window: its message is what tells the author why.
    QByteArray message(1024, '\0');
    // The buffer starts zero-filled, so the message ends at the first NUL whatever length the
    // library writes. A nonzero result or a missing archive fails, with ": " and the message, or
    // "." when it is empty.
    const int result = Unlha(nullptr, command.constData(), message.data(),
                             static_cast<unsigned long>(message.size()));
    if (result != 0 || !QFileInfo(ArchivePath()).isFile()) {
        const QString why = FromCp1252(QByteArray(message.constData()));
        fail(QStringLiteral("No se pudo crear el archivo del juego%1")
                 .arg(why.isEmpty() ? "." : ": " + why));
    }
}

void TGamePacker::writeSetupIni()
{
    IniFile ini(StagingFolder() + QStringLiteral("Setup.ini"));
    // The three keys go under [Setup]; the first failed write stops the rest and throws.
    if (!ini.WriteString(kSection, QStringLiteral("ProjectName"), ProjectName()) ||
        !ini.WriteString(kSection, QStringLiteral("GameTitle"), gameTitle) ||
        !ini.WriteInteger(kSection, QStringLiteral("DiskNumber"), diskCount))
        fail(QStringLiteral("No se puede escribir el archivo %1.").arg(native(ini.FileName())));
}

// A missing Copy callback is an error. A failure that names a file throws, while an empty name
// means the user cancelled, and false reaches Run with no error.
bool TGamePacker::copy(const QStringList& from, const QStringList& to)
{
    QString failed;
    if (!Copy)
        fail(QStringLiteral("No se pueden copiar los archivos."));
    if (Copy(from, to, failed))
        return true;
    if (!failed.isEmpty())
        fail(QStringLiteral("No se puede copiar el archivo %1.").arg(native(failed)));
    return false;
}

bool TGamePacker::copySet()
{
    // Setup.ini and the installer set go in the same copy as the archive or the first volume; on
    // floppies they share disk 1 with it.
    QStringList from = {StagingFolder() + QStringLiteral("Setup.ini")};
    QStringList to = {job.Destination + QStringLiteral("Setup.ini")};
    for (const QString& f : kInstallerFiles) {
        from << job.ProgramFolder + f;
        // The installer travels as "Setup.exe"; its settings file is named after it.
        to << job.Destination +
                  (f == QLatin1String("Setup.exe.dat") ? QStringLiteral("Setup.exe") : f);
    }
    // Not a floppy: everything goes in one copy.
    if (diskCount == 0) {
        from << ArchivePath();
        to << job.Destination + ProjectName() + QStringLiteral(".lzh");
        return copy(from, to);
    }
    for (int disk = 1; disk <= diskCount; ++disk) {
        do {
            // The prompt repeats while the drive is not ready or not empty; a missing AskDisk or a
            // false answer cancels with no error.
            if (!AskDisk || !AskDisk(disk))
                return false;
        } while (!Drives().IsReady(job.Destination) || !Drives().IsEmpty(job.Destination));
        // From disk 2 on, only that disk's volume is copied.
        if (disk > 1) {
            from.clear();
            to.clear();
        }
        from << volumes[disk - 1];
        to << job.Destination + PackVolumeName(ProjectName(), disk);
        if (!copy(from, to))
            return false;
    }
    return true;
}
