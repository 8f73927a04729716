#include "LineChannel.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A reader that does not read for this long is taken as gone: the game must not hang on it.
constexpr int kSendPatienceMs = 5000;
} // namespace

TSocketLineChannel::TSocketLineChannel(int fd) : FFd(fd)
{
    if (FFd >= 0)
        fcntl(FFd, F_SETFL, fcntl(FFd, F_GETFL) | O_NONBLOCK);
}

TSocketLineChannel::~TSocketLineChannel()
{
    close();
}

void TSocketLineChannel::close()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

bool TSocketLineChannel::split(std::vector<TReceivedLine>& lines)
{
    const size_t before = lines.size();
    size_t from = 0;
    for (size_t nl; (nl = FPending.find('\n', from)) != std::string::npos; from = nl + 1) {
        if (FDropping)
            FDropping = false;
        else if (nl - from > LineLimit)
            lines.push_back({{}, true});
        else
            lines.push_back({FPending.substr(from, nl - from), false});
    }
    FPending.erase(0, from);
    if (FPending.size() > LineLimit) {
        if (!FDropping)
            lines.push_back({{}, true});
        FDropping = true;
        FPending.clear();
    }
    return lines.size() > before;
}

bool TSocketLineChannel::Receive(std::vector<TReceivedLine>& lines, int waitMs)
{
    while (FFd >= 0) {
        char buffer[8192];
        const ssize_t n = ::recv(FFd, buffer, sizeof buffer, 0);
        if (n > 0) {
            FPending.append(buffer, size_t(n));
            continue;
        }
        if (n == 0) {
            split(lines);
            close();
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            close();
            return false;
        }
        // Nothing more now: hand over what is whole, or wait for more when asked to.
        if (split(lines) || waitMs == 0)
            return true;
        pollfd p{FFd, POLLIN, 0};
        const int r = ::poll(&p, 1, waitMs);
        if (r < 0 && errno != EINTR) {
            close();
            return false;
        }
        if (r == 0)
            return true;
    }
    return false;
}

bool TSocketLineChannel::Send(const std::string& line)
{
    const std::string data = line + '\n';
    size_t sent = 0;
    while (FFd >= 0 && sent < data.size()) {
        const ssize_t n = ::send(FFd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{FFd, POLLOUT, 0};
            if (::poll(&p, 1, kSendPatienceMs) > 0 && !(p.revents & (POLLERR | POLLHUP)))
                continue;
        }
        close();
    }
    return FFd >= 0;
}
