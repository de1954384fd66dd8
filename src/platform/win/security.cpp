// SPDX-License-Identifier: Apache-2.0
#include "platform/win/security.h"

#include "platform/win/handle.h"

#include <aclapi.h>

#include <vector>

namespace kw::sys::win {

namespace {

// Owner and group are always read and written together, along with the access list, in
// copySecurity.
constexpr SECURITY_INFORMATION kOwnerAndGroup = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;

// Releases with LocalFree, when it goes out of scope, a block that the system allocated. Copying
// is deleted, so each block is freed once.
class LocalMemory {
public:
    explicit LocalMemory(void* memory)
        : memory_(memory)
    {
    }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() { ::LocalFree(memory_); }

private:
    void* memory_;
};

// Asks once with no buffer to learn the size, then fills a buffer of that size. An empty vector
// means failure, so callers check it before casting the bytes to a token structure.
std::vector<unsigned char> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what)
{
    DWORD size = 0;
    ::GetTokenInformation(token, what, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, what, buffer.data(), size, &size))
        buffer.clear();
    return buffer;
}

}  // namespace

DWORD copySecurity(HANDLE from, HANDLE to)
{
    PSID owner = nullptr, group = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = ::GetSecurityInfo(
        from, SE_FILE_OBJECT, kOwnerAndGroup | DACL_SECURITY_INFORMATION, &owner, &group, &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return error;
    // owner, group and dacl point into the descriptor, so it must stay held until the last
    // SetSecurityInfo below.
    const LocalMemory held(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorControl(descriptor, &control, &revision))
        return ::GetLastError();
    // A source with SE_DACL_PROTECTED set gives PROTECTED_DACL_SECURITY_INFORMATION, so the target
    // ignores its folder's inheritable entries. Otherwise UNPROTECTED lets those entries flow in,
    // as they do on the source.
    const SECURITY_INFORMATION access = DACL_SECURITY_INFORMATION
        | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    error = ::SetSecurityInfo(to, SE_FILE_OBJECT, kOwnerAndGroup | access, owner, group, dacl, nullptr);
    // The access list decides who may read or change the file; an owner this
    // account may not give stays as created (keepsOwner sends such a file to
    // the in-place write, so this is only a late change of the owner).
    if (error == ERROR_INVALID_OWNER || error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD)
        error = ::SetSecurityInfo(to, SE_FILE_OBJECT, access, nullptr, nullptr, dacl, nullptr);
    return error;
}

bool mayGiveOwnerOf(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Any failure to read the owner or the token answers false.
    if (::GetSecurityInfo(
            file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    const LocalMemory held(descriptor);
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw))
        return false;
    const UniqueHandle token(raw);
    const std::vector<unsigned char> user = tokenInformation(token.get(), TokenUser);
    if (!user.empty() && ::EqualSid(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, owner))
        return true;
    const std::vector<unsigned char> groups = tokenInformation(token.get(), TokenGroups);
    if (groups.empty())
        return false;
    const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(groups.data());
    // A group counts only when its SE_GROUP_OWNER attribute says this token may name it as owner,
    // as for an administrator's Administrators group.
    for (DWORD i = 0; i < list->GroupCount; ++i) {
        if ((list->Groups[i].Attributes & SE_GROUP_OWNER) && ::EqualSid(list->Groups[i].Sid, owner))
            return true;
    }
    return false;
}

}  // namespace kw::sys::win
