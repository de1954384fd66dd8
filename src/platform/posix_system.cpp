/*
 * Runs a program straight from an argument vector, with its standard streams on /dev/null, and
 * waits for its exit code. It also works out the folders the program uses: home, the data folder,
 * and the executable's own folder. findOnPath searches $PATH for a program by name. Folder lookups
 * fall back step by step, so each returns some path rather than failing.
 */
#include "platform/posix_system.h"

#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace kw::posix {

namespace fs = std::filesystem;

// posix_spawn takes argv[0] as a path and does no $PATH search, so a bare name only resolves
// against the current folder. The args pointers borrow from argv's strings.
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

    // Retrying on EINTR keeps a signal to us from losing the child's status. A child ended by a
    // signal gives -1.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runAndWait(const std::vector<std::string>& argv)
{
    runForExitStatus(argv);
}

// Only a folder created here gets 0700; parents made along the way keep umask modes, and an
// existing folder is left as it is. Errors are swallowed, so the path comes back either way.
static fs::path ensureOwnerOnlyFolder(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        ::chmod(folder.c_str(), 0700);
    }
    return folder;
}

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return fs::path(pw->pw_dir);
    return fs::path("/");
}

fs::path dataFolder()
{
    fs::path base;
    // A relative XDG_CONFIG_HOME is ignored, falling back to ~/.config.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        base = fs::path(xdg);
    else
        base = homeFolder() / ".config";
    return ensureOwnerOnlyFolder(base / "keywarden");
}

fs::path executableFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current folder stands in; it is empty if that fails
    // too.
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

std::optional<fs::path> findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string::npos)
        return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // An empty $PATH entry means the current folder: "/usr/bin::/bin" tries /usr/bin/x, ./x,
        // then /bin/x.
        if (dir.empty())
            dir = ".";
        const fs::path candidate = fs::path(std::string(dir)) / program;
        struct stat st { };
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return fs::absolute(candidate);
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace kw::posix
