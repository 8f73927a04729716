/*
 * Builds TProjectWriteLock values for commands that write into a project. Without TF_TFDATA_LOCK,
 * both factories return an object that holds no lock. Otherwise ForFile finds the project from the
 * file's folder or the folder above it, and ForProject creates a TProjectLock, takes it and stores
 * it in the shared pointer, so the lock lives as long as the returned object or any copy of it.
 */
#include "ProjectWriteLock.h"

namespace fs = std::filesystem;

#ifndef TF_TFDATA_LOCK
TProjectWriteLock TProjectWriteLock::ForFile(const fs::path&, std::ostream&)
{
    return {};
}

TProjectWriteLock TProjectWriteLock::ForProject(const fs::path&, std::ostream&)
{
    return {};
}
#else
#include "ProjectLock.h"
#include "VudError.h"

#include <QFile>

namespace {
QString qPath(const fs::path& p)
{
    // Converts using Qt's local 8-bit file-name decoding.
    return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

bool isProjectFolder(const fs::path& folder)
{
    std::error_code ec;
    // Any one of these four files marks a folder as a project; an error from exists counts as the
    // file being absent.
    for (const char* name : {"TFPLAY.ldb", "TFPLAY.lmt", "TFPLAY.exe", "TFPLAY.lck"})
        if (fs::exists(folder / name, ec))
            return true;
    return false;
}
} // namespace

TProjectWriteLock TProjectWriteLock::ForFile(const fs::path& file, std::ostream& err)
{
    std::error_code ec;
    // If the absolute path cannot be formed, nothing is locked.
    const fs::path folder = fs::absolute(file, ec).parent_path();
    if (ec)
        return {};
    if (isProjectFolder(folder))
        return ForProject(folder, err);
    // Only one level up is searched, which covers a material folder that sits directly inside a
    // project.
    if (folder.has_parent_path() && isProjectFolder(folder.parent_path()))
        return ForProject(folder.parent_path(), err);
    return {};
}

TProjectWriteLock TProjectWriteLock::ForProject(const fs::path& folder, std::ostream& err)
{
    TProjectWriteLock result;
    result.lock = std::make_shared<TProjectLock>(qPath(folder));
    const std::string where = folder.string() + ": ";
    switch (result.lock->Take()) {
    case TLockResult::Taken:
    case TLockResult::ReadOnly: // the write itself will say why it cannot be done
        break;
    // The lock counts as taken here too; the only difference is the warning on err.
    case TLockResult::TakenOver:
        err << "tfdata: aviso: " << where
            << "se retira el bloqueo de un programa que ya no está en marcha ("
            << result.lock->Holder().Describe().toStdString() << ")\n";
        break;
    // Held and Failed both throw, so the caller never reaches its write.
    case TLockResult::Held:
        throw EVudError(where + ProjectInUseNote(result.lock->Holder()).toStdString() +
                        " No se modifica mientras esté abierto.");
    case TLockResult::Failed:
        throw EVudError(where + ProjectLockFailedMessage(qPath(folder)).toStdString());
    }
    return result;
}
#endif
