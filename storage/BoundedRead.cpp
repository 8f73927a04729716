#include "BoundedRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes the descriptor however the read ends.
struct TDescriptor {
    int Fd;
    ~TDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

TReadFault openFault(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return TReadFault::Missing;
    case EISDIR:
        return TReadFault::Folder;
    default:
        return TReadFault::Unreadable;
    }
}

template <class Buffer>
TReadFault readBounded(const std::filesystem::path& file, std::uint64_t maxSize, Buffer& data)
{
    data.clear();
    // Non-blocking, so a named pipe nobody writes to cannot hold the open; the descriptor is then
    // looked at itself, so what is read is what was checked.
    TDescriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.Fd < 0)
        return openFault(errno);
    struct stat st {};
    if (::fstat(in.Fd, &st) != 0)
        return TReadFault::Unreadable;
    if (S_ISDIR(st.st_mode))
        return TReadFault::Folder;
    if (!S_ISREG(st.st_mode))
        return TReadFault::NotRegular;
    if (st.st_size < 0 || std::uint64_t(st.st_size) > maxSize)
        return TReadFault::TooLarge;
    data.reserve(std::size_t(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in.Fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TReadFault::Unreadable;
        if (n == 0)
            return TReadFault::None;
        // A file that grows while it is read stops at the bound all the same.
        if (std::uint64_t(n) > maxSize - data.size()) {
            data.clear();
            data.shrink_to_fit();
            return TReadFault::TooLarge;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
}
} // namespace

TReadFault ReadFileBounded(const std::filesystem::path& file, std::uint64_t maxSize,
                           std::vector<std::uint8_t>& data)
{
    return readBounded(file, maxSize, data);
}

TReadFault ReadTextBounded(const std::filesystem::path& file, std::uint64_t maxSize,
                           std::string& text)
{
    return readBounded(file, maxSize, text);
}

std::string ByteSizeText(std::uint64_t bytes)
{
    const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    int unit = 0;
    // Only whole units: a bound of 8 MB reads "8 MB", one of 1536 KB "1536 KB".
    while (unit < 4 && bytes >= 1024 && bytes % 1024 == 0) {
        bytes /= 1024;
        ++unit;
    }
    return std::to_string(bytes) + " " + units[unit];
}

std::string ReadFaultReason(TReadFault fault, std::uint64_t maxSize)
{
    switch (fault) {
    case TReadFault::None:
        return {};
    case TReadFault::Missing:
        return "no existe";
    case TReadFault::Folder:
        return "es una carpeta, no un archivo";
    case TReadFault::NotRegular:
        return "no es un archivo normal (es un dispositivo o una tubería)";
    case TReadFault::TooLarge:
        return "es demasiado grande (el máximo es " + ByteSizeText(maxSize) + ")";
    case TReadFault::Unreadable:
        break;
    }
    return "no se puede leer";
}
