/*
 * Opens a stream connection to a Unix-domain socket at `path` and wraps the descriptor in a line
 * channel; on failure it returns null with the reason in `error`.
 */
#include "DebugSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

std::unique_ptr<TLineChannel> ConnectDebugSocket(const std::string& path, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Refusing a size equal to sun_path leaves at least one zero byte of the zero-initialised
    // address as the terminator.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = path + ": la ruta del socket es demasiado larga";
        return nullptr;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // The descriptor is closed here because no channel owns it yet.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TSocketLineChannel>(fd);
}
