// SPDX-License-Identifier: Apache-2.0
// Starting the password tool on POSIX systems: posix_spawn with an argument
// vector, never a shell; its input through a pipe, its error output read back,
// and a time limit.

#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace kw::sys {

namespace {

using Clock = std::chrono::steady_clock;

// Enough for the tool's own messages; the rest is read and dropped.
constexpr size_t kErrorOutputLimit = 8192;
// How long a tool asked to stop may take before it is killed.
constexpr auto kGraceAfterTerm = std::chrono::milliseconds(500);

struct Pipe {
    int read = -1, write = -1;
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
};

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

pid_t spawn(const std::vector<std::string>& argv, int inputFd, int errorFd)
{
    if (argv.empty() || argv.front().empty())
        throw ToolStartError("no program to start");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The tool must not write into our terminal, as a hidden window would have it.
    SpawnActions actions;
    if (inputFd >= 0)
        posix_spawn_file_actions_adddup2(actions.get(), inputFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorFd >= 0)
        posix_spawn_file_actions_adddup2(actions.get(), errorFd, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // A group of its own, ended with it: nothing it leaves behind can hold
    // its pipes (and so the window) or touch its files later.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], actions.get(), &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0)
        throw ToolStartError("cannot start " + argv.front() + ": " + std::strerror(rc));
    return pid;
}

// Once the tool has ended, and before it is reaped (so that its group's
// number cannot have gone to another), what it started in its group ends too.
void endGroup(pid_t pid)
{
    ::kill(-pid, SIGKILL);
}

int reap(pid_t pid)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    endGroup(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool hasEnded(pid_t pid, int& status)
{
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid)
        return false;
    status = reap(pid);
    return true;
}

// How long the error output may still come once the tool and its group have ended.
constexpr auto kDrainAfterEnd = std::chrono::milliseconds(500);

// Feeds the input and collects the error output until both pipes are done or
// the deadline passes. False on timeout. `endFd` (a pidfd, or -1) reports the
// tool's end: its group is then ended, and the pipes are read to their end.
bool pump(int& inputFd, int& errorFd, std::string_view input, std::string& errors,
    std::optional<Clock::time_point> deadline, int endFd, pid_t pid)
{
    bool toolEnded = false;
    while (inputFd >= 0 || errorFd >= 0) {
        pollfd fds[3];
        int* roles[3];
        nfds_t n = 0;
        for (int* fd : {&inputFd, &errorFd, &endFd})
            if (*fd >= 0) {
                roles[n] = fd;
                fds[n++] = {*fd, static_cast<short>(fd == &inputFd ? POLLOUT : POLLIN), 0};
            }
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0)
                return toolEnded;  // past the drain after the end, whoever holds the pipes: in time
            wait = static_cast<int>(std::min<long long>(left, 1000));
        }
        const int ready = ::poll(fds, n, wait);
        if (ready < 0 && errno != EINTR)
            return true;
        for (nfds_t i = 0; ready > 0 && i < n; ++i) {
            if (fds[i].revents == 0 || *roles[i] < 0)
                continue;
            if (roles[i] == &endFd) {
                endGroup(pid);
                endFd = -1;
                toolEnded = true;
                closeFd(inputFd);
                deadline = Clock::now() + kDrainAfterEnd;
            } else if (roles[i] == &inputFd) {
                const ssize_t w = ::write(inputFd, input.data(), input.size());
                if (w > 0)
                    input.remove_prefix(static_cast<size_t>(w));
                if (w < 0 && errno != EAGAIN && errno != EINTR)
                    input = {};  // the tool closed its input: nothing more to give
                if (input.empty())
                    closeFd(inputFd);
            } else {
                char buffer[4096];
                const ssize_t r = ::read(errorFd, buffer, sizeof buffer);
                if (r > 0 && errors.size() < kErrorOutputLimit)
                    errors.append(buffer, std::min(static_cast<size_t>(r), kErrorOutputLimit - errors.size()));
                if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR))
                    closeFd(errorFd);
            }
        }
    }
    return true;
}

// Sleeps until the process has ended or the deadline has passed; true when it
// ended. A pidfd wakes us the moment it ends; without one, short naps.
bool waitForEnd(pid_t pid, Clock::time_point deadline, int& status)
{
#ifdef SYS_pidfd_open
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        while (!hasEnded(pid, status)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                ::close(pidfd);
                return false;
            }
            pollfd fd{pidfd, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
        }
        ::close(pidfd);
        return true;
    }
#endif
    while (!hasEnded(pid, status)) {
        if (Clock::now() >= deadline)
            return false;
        ::usleep(1000);
    }
    return true;
}

ToolResult endingOf(int status)
{
    if (WIFEXITED(status))
        return {ToolResult::Ending::Exited, WEXITSTATUS(status), {}};
    return {ToolResult::Ending::Killed, -1, {}};
}

// Waits for the end, or stops the tool at the deadline: asked first, then killed.
ToolResult awaitEnd(pid_t pid, std::optional<Clock::time_point> deadline, bool timedOut)
{
    int status = 0;
    if (!deadline)
        return endingOf(reap(pid));
    if (!timedOut && waitForEnd(pid, *deadline, status))
        return endingOf(status);
    ::kill(-pid, SIGTERM);
    if (!waitForEnd(pid, Clock::now() + kGraceAfterTerm, status)) {
        ::kill(-pid, SIGKILL);
        reap(pid);
    }
    return {ToolResult::Ending::TimedOut, -1, {}};
}

}  // namespace

ToolResult runTool(const ToolRequest& request)
{
    Pipe input, errors;
    if (!input.open() || !errors.open()) {
        const int error = errno;
        closeFd(input.read), closeFd(input.write);
        // Our own shortage, not the tool's: not reported as a tool that cannot start.
        throw std::system_error(error, std::generic_category(), "no pipe for the tool");
    }
    pid_t pid = 0;
    try {
        pid = spawn(request.argv, input.read, errors.write);
    } catch (...) {
        closeFd(input.read), closeFd(input.write), closeFd(errors.read), closeFd(errors.write);
        throw;
    }
    closeFd(input.read);
    closeFd(errors.write);
    ::fcntl(input.write, F_SETFL, O_NONBLOCK);
    // A tool that ends without reading its input must not kill us with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    std::optional<Clock::time_point> deadline;
    if (request.timeout.count() > 0)
        deadline = Clock::now() + request.timeout;
    std::string errorOutput;
    int endFd = -1;
#ifdef SYS_pidfd_open
    endFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    const bool inTime = pump(input.write, errors.read, request.input.view(), errorOutput, deadline, endFd, pid);
    closeFd(endFd);
    closeFd(input.write);
    closeFd(errors.read);
    ToolResult result = awaitEnd(pid, deadline, !inTime);
    result.errorOutput = std::move(errorOutput);
    return result;
}

}  // namespace kw::sys
