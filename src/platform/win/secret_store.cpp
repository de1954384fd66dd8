// SPDX-License-Identifier: Apache-2.0
// The account's secret on Windows: protected by DPAPI in the user's scope,
// and kept as that blob beside data.ini. Only this account on this machine
// can unprotect it.

#include "platform/system.h"

// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <bcrypt.h>
// clang-format on

namespace kw::sys {

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kBlobName[] = L"keys.dat";
constexpr wchar_t kDescription[] = L"Keywarden: keys of remembered passwords";

std::string fromBlob(const DATA_BLOB& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
}

DATA_BLOB blobOf(const std::string& bytes)
{
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

std::optional<std::string> unprotect(const std::string& stored)
{
    DATA_BLOB in = blobOf(stored);
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    std::string secret = fromBlob(out);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return secret;
}

std::optional<std::string> protect(const std::string& secret)
{
    DATA_BLOB in = blobOf(secret);
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, kDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    std::string blob = fromBlob(out);
    ::LocalFree(out.pbData);
    return blob;
}

std::optional<std::string> randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
            BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> accountSecret(const fs::path& dataFolder, std::size_t bytes)
{
    // A portable copy keeps data.ini beside the program, to be carried to
    // other machines: a key that only this account can unprotect would not go with it.
    std::error_code ec;
    if (fs::equivalent(dataFolder, executableFolder(), ec))
        return std::nullopt;
    const fs::path blobFile = dataFolder / kBlobName;
    const FileRead read = readRegularFile(blobFile, 64 * 1024);
    if (read.status == FileRead::Status::Read) {
        // Another account's blob (a copied profile) or a damaged one is left
        // as it is: this account's passwords fall back to the built-in keys.
        std::optional<std::string> secret = unprotect(read.bytes);
        return secret && secret->size() == bytes ? secret : std::nullopt;
    }
    if (read.status != FileRead::Status::Missing)
        return std::nullopt;
    std::optional<std::string> secret = randomBytes(bytes);
    if (!secret)
        return std::nullopt;
    const std::optional<std::string> blob = protect(*secret);
    if (!blob || !replaceFileAtomically(blobFile, *blob))
        return std::nullopt;
    return secret;
}

}  // namespace kw::sys
