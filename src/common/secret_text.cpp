// SPDX-License-Identifier: Apache-2.0
#include "common/secret_text.h"

#include <cstring>
#include <utility>

namespace kw {

namespace {

SecretText::WipeHook& wipeHook()
{
    // One hook, shared by every SecretText and replaced by setWipeHook. It is empty until then, so
    // wipe skips the call.
    static SecretText::WipeHook hook;
    return hook;
}

}  // namespace

void wipeBytes(char* bytes, std::size_t size) noexcept
{
    // Writes through a volatile pointer are kept, though nothing reads them.
    volatile char* p = bytes;
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

// Empty text allocates no block, so data() is null and wipe has nothing to do.
SecretText::SecretText(std::string_view text)
    : bytes_(text.empty() ? nullptr : std::make_unique<char[]>(text.size())),
      size_(text.size())
{
    if (size_ > 0)
        std::memcpy(bytes_.get(), text.data(), size_);
}

SecretText::SecretText(const SecretText& other)
    : SecretText(other.view())
{
}

// The source is left without a block and with size 0, so its destructor wipes nothing. The bytes
// now belong only to this object.
SecretText::SecretText(SecretText&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0))
{
}

SecretText& SecretText::operator=(const SecretText& other)
{
    // Built as a temporary and then move-assigned, so this object's old block is wiped by the move
    // assignment before it takes the new one.
    if (this != &other)
        *this = SecretText(other);
    return *this;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept
{
    if (this != &other) {
        // The old block is zeroed and freed before this object takes over the other's block.
        wipe();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SecretText::~SecretText()
{
    wipe();
}

void SecretText::clear()
{
    wipe();
}

void SecretText::setWipeHook(WipeHook hook)
{
    wipeHook() = std::move(hook);
}

void SecretText::wipe() noexcept
{
    if (!bytes_)
        return;
    // Order matters: the bytes are zeroed first, then the hook sees the block while it is still
    // allocated, and only then is the block freed.
    wipeBytes(bytes_.get(), size_);
    if (const WipeHook& hook = wipeHook())
        hook(bytes_.get(), size_);
    bytes_.reset();
    size_ = 0;
}

}  // namespace kw
