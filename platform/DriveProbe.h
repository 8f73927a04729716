// Questions about the disk a path lives on: which mount point holds it, whether that disk can be
// read now, whether it is empty, and whether it is a floppy disk or a CD (projects are never put
// on either; game disks go to a floppy volume by volume). Tests install FakeDriveProbe.
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    // Mount point holding `path` (the nearest existing ancestor when it does not exist yet).
    virtual QString DriveRoot(const QString& path) const = 0;
    virtual bool IsReady(const QString& path) const = 0;
    virtual bool IsFloppy(const QString& path) const = 0;
    virtual bool IsCdRom(const QString& path) const = 0;
    // Ready and nothing in the drive root.
    virtual bool IsEmpty(const QString& path) const;
    // The mount points of every drive, sorted.
    virtual QStringList MountedRoots() const = 0;
};

// QStorageInfo plus /sys/block/<device>/removable.
class LinuxDriveProbe : public DriveProbe {
public:
    QString DriveRoot(const QString& path) const override;
    bool IsReady(const QString& path) const override;
    bool IsFloppy(const QString& path) const override;
    bool IsCdRom(const QString& path) const override;
    QStringList MountedRoots() const override;
};

// Drives by mount point for tests; paths outside every declared drive belong to "/" which is a
// ready hard disk unless declared otherwise.
class FakeDriveProbe : public DriveProbe {
public:
    enum class Kind { Fixed, Floppy, CdRom };
    void AddDrive(const QString& root, Kind kind, bool ready = true);
    QString DriveRoot(const QString& path) const override;
    bool IsReady(const QString& path) const override;
    bool IsFloppy(const QString& path) const override;
    bool IsCdRom(const QString& path) const override;
    // "/" and the declared drives.
    QStringList MountedRoots() const override;

private:
    struct Drive {
        Kind kind;
        bool ready;
    };
    QMap<QString, Drive> drives;
};

// The probe in use (LinuxDriveProbe unless a test installed another one).
DriveProbe& Drives();
// Installs `probe` (not owned); nullptr restores the system probe.
void SetDriveProbe(DriveProbe* probe);
