/*
 * Replaces files so that each target holds either its old content or the whole new one: Stage
 * writes and flushes a temporary file beside the target, Commit renames each over its target and
 * then flushes every folder touched, and the destructor removes temporaries still staged. Helpers
 * turn OS error numbers into Spanish reasons and sweep up temporaries left by interrupted saves.
 */
#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "BoundedRead.h"
#include "VudError.h"

namespace fs = std::filesystem;

namespace {
fs::path tempBeside(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // In the target's own folder, so the rename stays on one file system; the counter separates
    // two names made in the same clock tick, giving names like .game.dat.tmp123456-0.
    return target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                   std::to_string(stamp) + "-" + std::to_string(counter++));
}

[[noreturn]] void writeFailed(const fs::path& target, int error)
{
    std::string text = "No se pudo escribir el archivo " + target.string();
    const std::string reason = WriteErrorReason(error);
    throw EVudError(reason.empty() ? text + "." : text + ": " + reason + ".");
}

// Writes the temporary file beside the target and flushes it to the disk; the OS reason on
// failure, 0 on success. After a power cut the target is then either the old file or the whole
// new one, never an empty one.
int writeTemp(const fs::path& temp, std::span<const uint8_t> data)
{
    // O_EXCL makes the open fail rather than reuse a file that already has this name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Falls back to EIO wherever errno was left at 0, so 0 keeps meaning success.
    if (fd < 0)
        return errno ? errno : EIO;
    int error = 0;
    while (!error && !data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        // An interrupted write is retried, and after a short write the rest goes on the next pass.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 && errno ? errno : ENOSPC;
        else
            data = data.subspan(size_t(n));
    }
    if (!error && ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    // A close failure is reported only when nothing failed before it.
    if (::close(fd) != 0 && !error)
        error = errno ? errno : EIO;
    if (error) {
        std::error_code ec;
        // The failed temporary file is removed, errors ignored.
        fs::remove(temp, ec);
    }
    return error;
}
} // namespace

std::string WriteErrorReason(int error)
{
    switch (error) {
    case 0:
        return {};
    case ENOSPC:
        return "el disco está lleno";
#ifdef EDQUOT
    case EDQUOT:
        return "se ha superado la cuota de espacio del disco";
#endif
    case EROFS:
        return "el disco o la carpeta es de solo lectura";
    case EACCES:
    case EPERM:
        return "no tiene permiso para escribir ahí";
    case ENOENT:
    case ENOTDIR:
        return "la carpeta no existe";
    case EISDIR:
        return "en su lugar hay una carpeta";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo";
    case EFBIG:
        return "el archivo es demasiado grande";
    case EIO:
        return "error de lectura o escritura del disco";
    default:
        return "error del sistema " + std::to_string(error);
    }
}

bool SyncFolder(const fs::path& folder)
{
    // A relative name with no folder has an empty parent, which stands for the current folder.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void SaveFileAtomic(const fs::path& target, std::span<const uint8_t> data)
{
    TAtomicBatch batch;
    // A batch of one; its destructor removes the temporary if Commit throws.
    batch.Stage(target, data);
    batch.Commit();
}

TAtomicBatch::~TAtomicBatch()
{
    std::error_code ec;
    for (const auto& [target, temp] : staged)
        fs::remove(temp, ec);
}

void TAtomicBatch::Stage(const fs::path& target, std::span<const uint8_t> data)
{
    const fs::path temp = tempBeside(target);
    if (const int error = writeTemp(temp, data))
        writeFailed(target, error);
    staged.emplace_back(target, temp);
}

void TAtomicBatch::Commit()
{
    std::vector<fs::path> folders;
    while (!staged.empty()) {
        const auto [target, temp] = staged.front();
        errno = 0;
        if (std::rename(temp.string().c_str(), target.string().c_str()) != 0)
            writeFailed(target, errno ? errno : EIO);
        // Dropped from staged only once renamed, so a rename that throws leaves it and every later
        // entry for the destructor to remove, while targets renamed before stay replaced.
        staged.erase(staged.begin());
        // Each folder is recorded once, however many targets it holds.
        if (std::find(folders.begin(), folders.end(), target.parent_path()) == folders.end())
            folders.push_back(target.parent_path());
    }
    // And the renames themselves are only durable once their folders are.
    for (const fs::path& folder : folders)
        SyncFolder(folder);
}

bool IsSaveTemporaryName(const std::string& name)
{
    // "." NAME ".tmp" digits "-" digits, NAME not empty.
    const size_t tmp = name.rfind(".tmp");
    // tmp < 2 keeps NAME non-empty: .a.tmp1-2 passes, ..tmp1-2 does not.
    if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp < 2)
        return false;
    const std::string tail = name.substr(tmp + 4);
    // Digits must stand both before and after the first dash: .a.tmp12-3 passes, .a.tmp12- and
    // .a.tmp-3 do not.
    const size_t dash = tail.find('-');
    auto digits = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(),
                                         [](unsigned char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string::npos && digits(tail.substr(0, dash)) &&
           digits(tail.substr(dash + 1));
}

int RemoveSaveLeftovers(const fs::path& folder, std::chrono::seconds minAge)
{
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    // An error opening or advancing the listing ends the sweep with what was removed so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        // A symbolic link is never ours: it is left alone, and so is what it points at.
        if (!it->is_regular_file(e) || it->is_symlink(e) ||
            !IsSaveTemporaryName(it->path().filename().string()))
            continue;
        const auto written = fs::last_write_time(it->path(), e);
        // Files whose write time cannot be read, and those younger than minAge, are kept.
        if (e || now - written < minAge)
            continue;
        if (fs::remove(it->path(), e))
            ++removed;
    }
    return removed;
}

std::vector<uint8_t> ReadWholeFile(const fs::path& file, uint64_t maxSize)
{
    std::vector<uint8_t> data;
    const TReadFault fault = ReadFileBounded(file, maxSize, data);
    if (fault != TReadFault::None)
        throw EVudError("No se pudo leer el archivo " + file.string() + ": " +
                        ReadFaultReason(fault, maxSize) + ".");
    return data;
}
