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

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], actions.get(), nullptr, args.data(), environ);
    if (rc != 0)
        throw ToolStartError("cannot start " + argv.front() + ": " + std::strerror(rc));
    return pid;
}

int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool hasEnded(pid_t pid, int& status)
{
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// Feeds the input and collects the error output until both pipes are done or
// the deadline passes. False on timeout.
bool pump(
    int& inputFd, int& errorFd, std::string_view input, std::string& errors, std::optional<Clock::time_point> deadline)
{
    while (inputFd >= 0 || errorFd >= 0) {
        pollfd fds[2];
        nfds_t n = 0;
        if (inputFd >= 0)
            fds[n++] = {inputFd, POLLOUT, 0};
        if (errorFd >= 0)
            fds[n++] = {errorFd, POLLIN, 0};
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            wait = static_cast<int>(std::min<long long>(left, 1000));
        }
        const int ready = ::poll(fds, n, wait);
        if (ready < 0 && errno != EINTR)
            return true;
        for (nfds_t i = 0; ready > 0 && i < n; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == inputFd) {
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
    ::kill(pid, SIGTERM);
    if (!waitForEnd(pid, Clock::now() + kGraceAfterTerm, status)) {
        ::kill(pid, SIGKILL);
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
    const bool inTime = pump(input.write, errors.read, request.input, errorOutput, deadline);
    closeFd(input.write);
    closeFd(errors.read);
    ToolResult result = awaitEnd(pid, deadline, !inTime);
    result.errorOutput = std::move(errorOutput);
    return result;
}

int runForExitStatus(const std::vector<std::string>& argv)
{
    const pid_t pid = spawn(argv, -1, -1);
    const int status = reap(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runAndWait(const std::vector<std::string>& argv)
{
    runForExitStatus(argv);
}

}  // namespace kw::sys
