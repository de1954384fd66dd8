// Starting the password tool on POSIX systems: posix_spawn with an argument
// vector, never a shell.

#include "platform/system.h"

#include "platform/platform.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kw::sys {

int runForExitStatus(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv.front().empty())
        throw ToolStartError("no program to start");

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The tool must neither prompt nor write into our terminal: it gets no input
    // and its output goes nowhere, as a hidden window would have it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw ToolStartError("cannot start " + argv.front() + ": " + std::strerror(rc));

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runAndWait(const std::vector<std::string>& argv)
{
    runForExitStatus(argv);
}

}  // namespace kw::sys
