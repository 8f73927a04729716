/*
 * Runs a program as a child process with limits on wall time and peak memory, and collects its
 * stdout and stderr. RunBounded builds argv and the environment before forking, and sends the
 * child's output into two non-blocking pipes with stdin from /dev/null. It then polls every 20 ms:
 * it drains both pipes, reaps the child if it has ended, or else samples VmHWM from /proc and
 * sends SIGKILL once a limit is passed. Describe turns the result into one line for test messages.
 */
#include "BoundedRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// The peak resident size of the running program, since it started (a zombie has none).
long peakResidentKb(pid_t pid)
{
    // VmHWM is the kernel's high-water mark of resident memory, in kB. The number follows the
    // six-character label, and atol skips the spaces before it.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    // A missing line, as for a zombie or a vanished process, counts as 0.
    return 0;
}

// The environment with `more` ("NAME=VALUE") replacing or joining its variables, made before the
// fork: a forked copy of a program with threads may not allocate.
std::vector<std::string> environmentWith(const std::vector<std::string>& more)
{
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        // The name keeps its '=', so "PATH=" does not match a variable named PATHX.
        const std::string name = var.substr(0, var.find('=') + 1);
        bool replaced = false;
        for (const std::string& m : more)
            replaced = replaced || m.rfind(name, 0) == 0;
        if (!replaced)
            all.push_back(var);
    }
    // The replacements go last, after the variables that were kept.
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Null-terminated pointers into the strings for execve; they stay valid only while those strings
// are alive and unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// What is waiting on a pipe, appended; false at its end.
bool drain(int fd, std::string& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // A runaway program's output is kept only in part.
            if (into.size() < (1u << 20))
                into.append(buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 (end of file) and any error other than EAGAIN return false. EAGAIN only
        // means the pipe is empty for now, so the pipe stays open.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}
} // namespace

std::string TBoundedRun::Describe() const
{
    return "status " + std::to_string(Status) + (TimedOut ? ", timed out" : "") +
           (OverMemory ? ", over the memory limit" : "") + ", peak " +
           std::to_string(PeakRssKb / 1024) + " MB; stderr: " + Err;
}

long TestMemoryLimitKb(long plainKb)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the limit is four times the plain one.
    return plainKb * 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return plainKb * 4;
#else
    return plainKb;
#endif
#else
    return plainKb;
#endif
}

TBoundedRun RunBounded(const std::vector<std::string>& argv, const TRunLimits& limits,
                       const std::vector<std::string>& env, const std::string& folder)
{
    TBoundedRun run;
    std::vector<std::string> args = argv, vars = environmentWith(env);
    const std::vector<char*> argp = pointersTo(args), envp = pointersTo(vars);
    int out[2], err[2];
    // If either pipe cannot be made, the default result is returned and nothing runs.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]), ::close(out[1]);
        return run;
    }
    const pid_t child = ::fork();
    // In the child, stdout and stderr go to the pipes, and O_CLOEXEC closes the original pipe ends
    // at exec. Exit code 126 means chdir failed and 127 means execve failed.
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Fork failed: the read ends are closed and the empty result is returned.
    if (child < 0) {
        ::close(out[0]), ::close(err[0]);
        return run;
    }
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    bool killed = false;
    int pipes[2] = {out[0], err[0]};
    std::string* texts[2] = {&run.Out, &run.Err};
    auto drainAll = [&] {
        for (int i = 0; i < 2; ++i)
            if (pipes[i] >= 0 && !drain(pipes[i], *texts[i])) {
                ::close(pipes[i]);
                // A closed pipe is set to -1, which poll ignores, so it is never read again.
                pipes[i] = -1; // at its end: poll leaves it alone
            }
    };
    for (;;) {
        pollfd fds[2] = {{pipes[0], POLLIN, 0}, {pipes[1], POLLIN, 0}};
        ::poll(fds, 2, 20);
        drainAll();
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        // After the kill the loop only drains and waits for the child to be reaped.
        if (killed)
            continue;
        run.PeakRssKb = std::max(run.PeakRssKb, peakResidentKb(child));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        run.OverMemory = run.PeakRssKb > limits.MaxRssKb;
        // Both flags are taken from the same sample, so Describe can report either cause.
        run.TimedOut = ms > limits.TimeoutMs;
        if (run.OverMemory || run.TimedOut) {
            ::kill(child, SIGKILL);
            killed = true;
        }
    }
    // A last drain collects output written just before the child exited.
    drainAll();
    for (int fd : pipes)
        if (fd >= 0)
            ::close(fd);
    // Status is set only for a normal exit without a kill, so a run that was killed or died by a
    // signal keeps the default Status.
    if (!killed && WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    return run;
}
