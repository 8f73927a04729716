/*
 * Checks a typed install folder and turns it into a full path with a trailing slash. Problems are
 * reported through the prompter, and the device is queried through drives.
 */
#include "InstallPath.h"

#include <filesystem>

namespace fs = std::filesystem;

bool WellFormedInstallPath(const std::string& text)
{
    return text.size() >= 3 && fs::path(text).is_absolute();
}

std::optional<std::string> AcceptInstallPath(const std::string& text, TSetupPrompter& prompter,
                                             const TSetupDrives& drives)
{
    if (!WellFormedInstallPath(text))
        return std::nullopt;
    // Normalising is purely textual, e.g. "/opt/./games/../x" becomes "/opt/x", then "/opt/x/".
    std::string full = fs::path(text).lexically_normal().string();
    if (full.empty() || full.back() != '/')
        full += '/';
    // Passing ec makes these checks return false instead of throwing.
    std::error_code ec;
    if (drives.IsFloppy(full) || drives.IsCdRom(full) ||
        !fs::is_directory(drives.DriveRoot(full), ec)) {
        prompter.Error("No se puede acceder a la ruta especificada.");
        return std::nullopt;
    }
    if (!drives.IsReady(full)) {
        prompter.Error("No está listo el dispositivo.");
        return std::nullopt;
    }
    if (fs::is_directory(full, ec))
        return full;
    if (!prompter.Question("La carpeta no existe. ¿Desea crearla?"))
        return std::nullopt;
    // Failure is judged by the directory check that follows, not by ec.
    fs::create_directories(full, ec);
    if (fs::is_directory(full, ec))
        return full;
    prompter.Error("No se ha creado la carpeta.");
    return std::nullopt;
}
