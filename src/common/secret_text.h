// SPDX-License-Identifier: Apache-2.0
#pragma once
// A text that holds a clear password. Its bytes live in one block of their
// own (never inside the object, as a short std::string keeps them), and that
// block is wiped whenever it is given up: destroyed, replaced, cleared or
// moved from. Copies are SecretTexts too, so every copy is wiped in its turn.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kw {

class SecretText {
public:
    SecretText() = default;
    // The text is copied; the caller's copy is the caller's to wipe.
    SecretText(std::string_view text);   // NOLINT(google-explicit-constructor): a password goes in as text
    SecretText(const std::string& text)  // NOLINT(google-explicit-constructor)
        : SecretText(std::string_view(text))
    {
    }
    SecretText(const char* text)  // NOLINT(google-explicit-constructor)
        : SecretText(std::string_view(text))
    {
    }
    SecretText(const SecretText& other);
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(const SecretText& other);
    SecretText& operator=(SecretText&& other) noexcept;
    ~SecretText();

    std::string_view view() const { return {bytes_.get(), size_}; }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Wipes the text and leaves it empty.
    void clear();

    friend bool operator==(const SecretText& a, const SecretText& b) { return a.view() == b.view(); }

    // Tests see each block right after it was wiped, still held (its bytes
    // then read zero); empty: nobody looks.
    using WipeHook = std::function<void(const char* block, std::size_t size)>;
    static void setWipeHook(WipeHook hook);

private:
    void wipe() noexcept;

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// Sets every byte of `bytes` to zero in a way the compiler keeps, though the
// memory is not read again.
void wipeBytes(char* bytes, std::size_t size) noexcept;
inline void wipeBytes(std::string& text) noexcept
{
    wipeBytes(text.data(), text.size());
}

}  // namespace kw
