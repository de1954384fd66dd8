// SPDX-License-Identifier: Apache-2.0
// Where the program and its data live on Windows, and the search path.

#include "platform/system.h"
#include "platform/win/text.h"

#include <windows.h>

#include <sddl.h>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

std::wstring environment(const wchar_t* name)
{
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(name, value.data(), size);
    value.resize(n < size ? n : 0);
    return value;
}

// "D:P(...)": a protected list that gives the current user and the system
// full control, inherited by everything made inside.
std::wstring ownerOnlyDescriptor()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::wstring sddl;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    LPWSTR sid = nullptr;
    if (size && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)
        && ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")(A;OICI;FA;;;SY)";
        ::LocalFree(sid);
    }
    ::CloseHandle(token);
    return sddl;
}

void createOwnerOnlyFolder(const fs::path& folder)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    const std::wstring sddl = ownerOnlyDescriptor();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!sddl.empty()
        && ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        attributes.lpSecurityDescriptor = descriptor;
    ::CreateDirectoryW(folder.c_str(), &attributes);
    if (descriptor)
        ::LocalFree(descriptor);
}

bool isRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

fs::path executableFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return fs::current_path();
        if (n < buffer.size()) {
            buffer.resize(n);
            return fs::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

fs::path homeFolder()
{
    if (std::wstring profile = environment(L"USERPROFILE"); !profile.empty())
        return fs::path(profile);
    return fs::path(L"C:\\");
}

// A data.ini beside the program makes a portable copy, as the classic program
// kept it; otherwise the user's roaming profile holds the data.
fs::path dataFolder()
{
    const fs::path beside = executableFolder();
    if (isRegularFile(beside / L"data.ini"))
        return beside;
    std::wstring appData = environment(L"APPDATA");
    const fs::path base = appData.empty() ? homeFolder() : fs::path(appData);
    const fs::path folder = base / L"Keywarden";
    std::error_code ec;
    if (!fs::exists(folder, ec))
        createOwnerOnlyFolder(folder);
    return folder;
}

// The data folder is the user's own: under %APPDATA% (made with an access
// list for the user and the system only) or beside the program, where whoever
// installed it chose who may write. Windows has no owner-and-mode test that
// would mean what it means on POSIX, so the folder is taken as it is.
FolderTrust trustOwnFolder(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(folder, ec) ? FolderTrust::Trusted : FolderTrust::Missing;
}

std::optional<fs::path> findOnPath(const std::string& program)
{
    if (program.empty() || program.find_first_of("\\/:") != std::string::npos)
        return std::nullopt;
    const fs::path name = toPath(program);
    const std::wstring path = environment(L"PATH");
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(L';', start), path.size());
        std::wstring dir = path.substr(start, end - start);
        // An entry may be quoted when it holds a ';'.
        if (dir.size() >= 2 && dir.front() == L'"' && dir.back() == L'"')
            dir = dir.substr(1, dir.size() - 2);
        // An empty or relative entry would make the current folder's files count.
        if (!dir.empty() && fs::path(dir).is_absolute() && isRegularFile(fs::path(dir) / name))
            return fs::absolute(fs::path(dir) / name);
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace kw::sys
