#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "VudError.h"

namespace fs = std::filesystem;

namespace {
fs::path tempBeside(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return target.parent_path() /
           ("." + target.filename().string() + ".tmp" + std::to_string(stamp) + "-" + std::to_string(counter++));
}

[[noreturn]] void writeFailed(const fs::path& target, int error)
{
    std::string text = "No se pudo escribir el archivo " + target.string();
    const std::string reason = WriteErrorReason(error);
    throw EVudError(reason.empty() ? text + "." : text + ": " + reason + ".");
}

// Writes the temporary file beside the target; the OS reason on failure, 0 on success.
int writeTemp(const fs::path& temp, std::span<const uint8_t> data)
{
    errno = 0;
    std::FILE* out = std::fopen(temp.string().c_str(), "wb");
    if (!out)
        return errno ? errno : EIO;
    int error = 0;
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), out) != data.size())
        error = errno ? errno : EIO;
    if (!error && std::fflush(out) != 0)
        error = errno ? errno : EIO;
    if (std::fclose(out) != 0 && !error)
        error = errno ? errno : EIO;
    if (error) {
        std::error_code ec;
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

void SaveFileAtomic(const fs::path& target, std::span<const uint8_t> data)
{
    TAtomicBatch batch;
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
    while (!staged.empty()) {
        const auto [target, temp] = staged.front();
        errno = 0;
        if (std::rename(temp.string().c_str(), target.string().c_str()) != 0)
            writeFailed(target, errno ? errno : EIO);
        staged.erase(staged.begin());
    }
}

std::vector<uint8_t> ReadWholeFile(const fs::path& file, uint64_t maxSize)
{
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (!in || ec || size > maxSize)
        throw EVudError("No se pudo leer el archivo " + file.string() + ".");
    std::vector<uint8_t> data(size);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size));
    if (in.gcount() != std::streamsize(size))
        throw EVudError("No se pudo leer el archivo " + file.string() + ".");
    return data;
}
