// Game disk creation without windows: the staging folder, the response file, the archive, the
// floppy volumes, Setup.ini and the copy of the installer set. The pack dialog and "tfdata pack"
// both run it; what needs a person (disk prompts, the copy's progress) comes in as callbacks.
#pragma once
#include "ArchiverLibrary.h"
#include "ScratchFolder.h"

#include <QString>
#include <QStringList>
#include <functional>

// The first volume leaves room for the installer set on disk 1.
constexpr qint64 kFirstVolumeSize = 640000;
constexpr qint64 kNextVolumeSize = 1440000;

// "<name>.001", "<name>.002", ...
QString PackVolumeName(const QString& projectName, int number);
// Cuts `archive` into volumes beside it named after `projectName`: `first` bytes, then `next`
// bytes each, the last holding the rest. Returns their paths in order; throws EVudError.
QStringList SplitArchive(const QString& archive, const QString& projectName,
                         qint64 first = kFirstVolumeSize, qint64 next = kNextVolumeSize);

// The response file's lines. Names that do not exist in their base folder are left out: the
// archiver refuses a missing literal name, and a project may lack a material folder. The game's
// lib/ (the libraries, font and soundfont a player's machine lacks) comes from the project, or
// from `programFolder` for a project made before new projects carried it.
QStringList PackResponseLines(const QString& projectFolder, const QString& runtimePackage,
                              const QString& programFolder = QString());
QString PackCommandLine(const QString& archive, const QString& responseFile);

// Why the project's game title cannot go onto a disk (empty: it can).
QString GamePackTitleProblem(const QString& projectFolder);
// The materials the project's records name (database, map tree, maps; not inside event
// commands) that its own folders lack and the run-time package holds, as "Folder/Name", sorted:
// a disk made without the package leaves players without it missing them.
QStringList MaterialsOnlyInRuntimePackage(const QString& projectFolder,
                                          const QString& runtimePackage);

// The installer set that goes beside the archive.
inline const QStringList kInstallerFiles = {
    QStringLiteral("Setup.exe.dat"), QStringLiteral("UNLHA32.DLL"), QStringLiteral("UNLHA32.TXT")};

struct TGamePackJob {
    QString ProjectFolder; // the project, with or without a trailing '/'
    QString Destination;   // a folder, or a floppy drive's root
    bool IncludeRtp = false;
    QString RuntimePackage; // used when IncludeRtp
    QString ProgramFolder;  // holds kInstallerFiles
};

// The copy for callers without a window: FileCopier with no progress display.
bool CopyWithoutProgress(const QStringList& from, const QStringList& to, QString& failedFile);

class TGamePacker {
public:
    explicit TGamePacker(const TGamePackJob& job);

    TUnlhaFunction Unlha = nullptr;
    // Copies files to a parallel list of targets; false when it failed (`failedFile` names the
    // file) or was cancelled (`failedFile` empty).
    std::function<bool(const QStringList& from, const QStringList& to, QString& failedFile)> Copy;
    // "Por favor, inserte el disco %d previamente formateado.": false cancels.
    std::function<bool(int disk)> AskDisk;
    // "Se necesitan %d disquetes de 1.44 MB."
    std::function<void(int count)> TellDiskCount;

    // True when the disk is complete. Otherwise Error() says why; it is empty when the user
    // cancelled. Either way "FullPackageFlag" is gone and the staging folder removed.
    bool Run();

    const QString& Error() const { return error; }
    int DiskCount() const { return diskCount; }
    bool OnFloppy() const;
    QString ProjectName() const;
    QString StagingFolder() const;
    QString ArchivePath() const;

private:
    void check();
    void prepareStaging();
    void removeStaging();
    void setFlag(bool value);
    void writeResponseFile();
    void pack();
    void writeSetupIni();
    bool copySet();
    bool copy(const QStringList& from, const QStringList& to);

    TGamePackJob job;
    QString gameTitle;
    QString error;
    QStringList volumes;
    int diskCount = 0;
    TStagingFolder staging;
};
