// SPDX-License-Identifier: Apache-2.0
// Starting the password tool on Windows: CreateProcessW with the program's
// full path and a command line quoted argument by argument, no console window,
// the input through a pipe, what it says on standard error through another.

#include "platform/win/process.h"

#include "platform/win/handle.h"
#include "platform/win/text.h"

#include <thread>

namespace kw::win {

namespace {

constexpr size_t kErrorOutputLimit = 4096;

using sys::win::UniqueHandle;

void appendQuoted(std::wstring& line, const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only where a quote follows them.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool writeAll(HANDLE pipe, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
        if (!::WriteFile(pipe, bytes.data() + done, chunk, &written, nullptr))
            return false;
        done += written;
    }
    return true;
}

// Reads the pipe to its end, keeping the first few KiB.
std::string drain(HANDLE pipe)
{
    std::string kept;
    char buffer[1024];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        if (kept.size() < kErrorOutputLimit)
            kept.append(buffer, std::min<size_t>(n, kErrorOutputLimit - kept.size()));
    }
    return kept;
}

UniqueHandle openNullDevice()
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return UniqueHandle(::CreateFileW(
        L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
}

// A pipe whose `childEnd` (0 read, 1 write) is inherited and whose other end is not.
bool makePipe(UniqueHandle& read, UniqueHandle& write, int childEnd)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return false;
    read = UniqueHandle(readEnd);
    write = UniqueHandle(writeEnd);
    return ::SetHandleInformation(childEnd == 0 ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

}  // namespace

bool blockingWait(HANDLE process, DWORD milliseconds)
{
    return ::WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
}

std::wstring quoteCommandLine(const std::vector<std::string>& argv)
{
    std::wstring line;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i > 0)
            line += L' ';
        const std::wstring arg = widen(argv[i]);
        // The program's name is split by quotes alone: a path holds no quote.
        if (i == 0)
            line += L'"' + arg + L'"';
        else
            appendQuoted(line, arg);
    }
    return line;
}

sys::ToolResult runTool(const sys::ToolRequest& request, const ProcessWait& wait)
{
    if (request.argv.empty() || request.argv.front().empty())
        throw ToolStartError("no program to start");

    UniqueHandle inRead, inWrite, errRead, errWrite;
    UniqueHandle null = openNullDevice();
    if (!makePipe(inRead, inWrite, 0) || !makePipe(errRead, errWrite, 1))
        throw ToolStartError("cannot make the pipes for " + request.argv.front());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = inRead.get();
    startup.hStdOutput = null.get();
    startup.hStdError = errWrite.get();

    const std::wstring program = widen(request.argv.front());
    std::wstring line = quoteCommandLine(request.argv);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
            nullptr, nullptr, &startup, &info))
        throw ToolStartError("cannot start " + request.argv.front() + ": error " + std::to_string(::GetLastError()));
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // A job of its own, ended with it: nothing it starts can hold its pipes
    // (and so the window) or touch its files later.
    UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (job && !::AssignProcessToJobObject(job.get(), process.get()))
        job.close();
    ::ResumeThread(thread.get());
    inRead.close();
    errWrite.close();
    null.close();

    std::string errorOutput;
    std::thread reader([&] { errorOutput = drain(errRead.get()); });
    // Apache's tools turn their wide command line into UTF-8 (apr_app_initialize):
    // the input goes in UTF-8 as well, so a password means the same both ways.
    writeAll(inWrite.get(), request.input.view());
    inWrite.close();

    sys::ToolResult result;
    const DWORD limit = request.timeout.count() > 0 ? static_cast<DWORD>(request.timeout.count()) : INFINITE;
    if (!wait(process.get(), limit)) {
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), INFINITE);
        result.ending = sys::ToolResult::Ending::TimedOut;
    }
    if (job)
        ::TerminateJobObject(job.get(), 1);
    reader.join();
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    result.exitCode = static_cast<int>(code);
    result.errorOutput = std::move(errorOutput);
    return result;
}

}  // namespace kw::win

namespace kw::sys {

ToolResult runTool(const ToolRequest& request)
{
    return kw::win::runTool(request, kw::win::blockingWait);
}

}  // namespace kw::sys
