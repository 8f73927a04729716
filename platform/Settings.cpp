/*
 * Stores the editor's preferences in two user-hive registry keys, keeps the open project folder in
 * a process-wide static, and reads and writes per-project settings in the project's INI file. Each
 * accessor builds a fresh RegistryStore or IniFile, so nothing is cached and every read sees the
 * last write. Folder values pass through WithTrailingSeparator, so callers can append file names
 * directly.
 */
#include "Settings.h"

#include "IniFile.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"

#include <QDir>
#include <QFileInfo>

namespace {
RegistryStore editorKey()
{
    return RegistryStore(RegistryStore::Hive::User, kEditorKey);
}

RegistryStore sharedKey()
{
    return RegistryStore(RegistryStore::Hive::User, kSharedKey);
}

QString& currentProject()
{
    static QString folder;
    return folder;
}

const QString kSection = QStringLiteral("TFPLAY");

IniFile projectIni(const QString& folder)
{
    return IniFile(ProjectIniPath(folder));
}

// An installed editor cannot write beside itself: projects then go to the user's home.
QString defaultBasePath()
{
    const QString program = ProgramFolder();
    // A writable program folder is the base for projects. Otherwise projects go to a folder under
    // the user's home, made on demand.
    if (QFileInfo(program).isWritable())
        return program;
    const QString home = WithTrailingSeparator(QDir::homePath()) + QStringLiteral("Taleforge/");
    // mkpath runs on every read that falls back here, and its result is not checked.
    QDir().mkpath(home);
    return home;
}
} // namespace

bool ReadFullScreenFlag()
{
    // When nothing was stored, full screen defaults to on and the title flag to off.
    return editorKey().ReadBool(QStringLiteral("FullScreenFlag"), true);
}
void WriteFullScreenFlag(bool v)
{
    editorKey().WriteBool(QStringLiteral("FullScreenFlag"), v);
}
bool ReadShowTitleFlag()
{
    return editorKey().ReadBool(QStringLiteral("ShowTitleFlag"), false);
}
void WriteShowTitleFlag(bool v)
{
    editorKey().WriteBool(QStringLiteral("ShowTitleFlag"), v);
}

QString ReadProjectBasePath()
{
    const QString stored = editorKey().ReadString(QStringLiteral("ProjectBasePath"));
    // An empty stored value counts as missing. A stored folder comes back with a trailing
    // separator whether or not it was stored with one.
    return stored.isEmpty() ? defaultBasePath() : WithTrailingSeparator(stored);
}

void WriteProjectBasePath(const QString& folder)
{
    editorKey().WriteString(QStringLiteral("ProjectBasePath"), WithTrailingSeparator(folder));
}

QString ReadOpenedProjectFolder()
{
    return editorKey().ReadString(QStringLiteral("OpenedProjectFolder"));
}

void WriteOpenedProjectFolder(const QString& name)
{
    editorKey().WriteString(QStringLiteral("OpenedProjectFolder"), name);
}

void WriteApplicationPath()
{
    editorKey().WriteString(QStringLiteral("ApplicationPath"), ProgramFolder());
}

bool ReadIncludeRtpOption()
{
    return editorKey().ReadBool(QStringLiteral("IncludeRtpOption"), false);
}

void WriteIncludeRtpOption(bool v)
{
    editorKey().WriteBool(QStringLiteral("IncludeRtpOption"), v);
}

QString ReadMaterialPath()
{
    return editorKey().ReadString(QStringLiteral("MaterialPath"));
}
void WriteMaterialPath(const QString& f)
{
    editorKey().WriteString(QStringLiteral("MaterialPath"), f);
}

QString ReadRuntimePackagePathValue()
{
    return sharedKey().ReadString(QStringLiteral("RuntimePackagePath"));
}

void WriteRuntimePackagePathValue(const QString& folder)
{
    sharedKey().WriteString(QStringLiteral("RuntimePackagePath"), folder);
}

QByteArray ReadWindowPlacement(const QString& formName)
{
    // Each form's geometry is a binary value named after the form, so form "Main" uses
    // "Main_Placement".
    return sharedKey().ReadBinary(formName + QStringLiteral("_Placement"));
}

void WriteWindowPlacement(const QString& formName, const QByteArray& geometry)
{
    sharedKey().WriteBinary(formName + QStringLiteral("_Placement"), geometry);
}

QString RuntimePackagePath()
{
    // Example: with no stored value and an RTP folder beside the program, that folder is stored
    // and returned as "<program folder>RTP/". With neither, the empty path is passed on.
    QString path = ReadRuntimePackagePathValue();
    if (path.isEmpty()) {
        const QString beside = ProgramFolder() + QStringLiteral("RTP");
        if (QFileInfo(beside).isDir()) {
            path = beside;
            // Adopting writes the found folder back, so later calls take it from the registry
            // without looking beside the program again.
            WriteRuntimePackagePathValue(path);
        }
    }
    // A stored path is taken as it is, even when the folder has gone.
    return WithTrailingSeparator(path);
}

QString CurrentProjectFolder()
{
    return currentProject();
}

void SetCurrentProjectFolder(const QString& folder)
{
    currentProject() = WithTrailingSeparator(folder);
}

QString ProjectIniPath(const QString& projectFolder)
{
    return WithTrailingSeparator(projectFolder) + QStringLiteral("TFPLAY.ini");
}

QString ReadGameTitle(const QString& f)
{
    // A project without a title reads as "Untitled". Map edit mode and zoom read as 0 when
    // missing.
    return projectIni(f).ReadString(kSection, QStringLiteral("GameTitle"),
                                    QStringLiteral("Untitled"));
}

bool WriteGameTitle(const QString& f, const QString& title)
{
    return projectIni(f).WriteString(kSection, QStringLiteral("GameTitle"), title);
}

int ReadMapEditMode(const QString& f)
{
    return projectIni(f).ReadInteger(kSection, QStringLiteral("MapEditMode"), 0);
}

bool WriteMapEditMode(const QString& f, int mode)
{
    return projectIni(f).WriteInteger(kSection, QStringLiteral("MapEditMode"), mode);
}

int ReadMapEditZoom(const QString& f)
{
    return projectIni(f).ReadInteger(kSection, QStringLiteral("MapEditZoom"), 0);
}

bool WriteMapEditZoom(const QString& f, int zoom)
{
    return projectIni(f).WriteInteger(kSection, QStringLiteral("MapEditZoom"), zoom);
}

bool SetFullPackageFlag(const QString& f, bool value)
{
    IniFile ini = projectIni(f);
    // False deletes the key instead of storing 0, so the file only carries the flag while it is
    // set. The result is that of the write or the delete.
    return value ? ini.WriteBool(kSection, QStringLiteral("FullPackageFlag"), true)
                 : ini.DeleteKey(kSection, QStringLiteral("FullPackageFlag"));
}
