/*
 * Reads a whole file into a byte vector or a string through one template that checks what the name
 * is and how large it is before opening, caps what it reads, and returns a TReadFault instead of
 * throwing; ByteSizeText and ReadFaultReason turn a fault and its bound into a Spanish reason.
 */
#include "BoundedRead.h"

#include <fstream>

namespace {
template <class Buffer>
TReadFault readBounded(const std::filesystem::path& file, std::uint64_t maxSize, Buffer& data)
{
    data.clear();
    // What the name is, before anything opens it: opening a named pipe would wait for a writer,
    // and a device never ends.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // Tested before ec, since a missing file also sets ec.
    if (status.type() == std::filesystem::file_type::not_found)
        return TReadFault::Missing;
    if (ec)
        return TReadFault::Unreadable;
    if (std::filesystem::is_directory(status))
        return TReadFault::Folder;
    if (!std::filesystem::is_regular_file(status))
        return TReadFault::NotRegular;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return TReadFault::Unreadable;
    if (size > maxSize)
        return TReadFault::TooLarge;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return TReadFault::Unreadable;
    data.reserve(std::size_t(size));
    char chunk[65536];
    // Runs until end of file; the last, partial chunk still counts through gcount.
    while (in) {
        in.read(chunk, sizeof chunk);
        const std::uint64_t n = std::uint64_t(in.gcount());
        // A file that grows while it is read stops at the bound all the same.
        if (n > maxSize - data.size()) {
            data.clear();
            data.shrink_to_fit();
            return TReadFault::TooLarge;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    // End of file also sets failbit, so only badbit marks a read error.
    return in.bad() ? TReadFault::Unreadable : TReadFault::None;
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
    // Unreadable, and any value outside the listed ones, ends here.
    return "no se puede leer";
}
