// SPDX-License-Identifier: Apache-2.0
#include "protect/xes.h"

#include "common/secret_text.h"
#include "common/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

namespace kw {

namespace {

using Grid = std::array<unsigned char, 16>;  // row-major, index 4*(r-1)+(c-1)

// Cell (row-major index) -> 0-based position of the block character it receives.
constexpr std::array<int, 16> kPlacement = {5, 4, 7, 6, 1, 0, 3, 2, 13, 12, 15, 14, 9, 8, 11, 10};

// The closed path of one turn, as row-major indices: the character of
// kPath[i] moves to kPath[i + 1].
constexpr std::array<int, 16> kPath = {0, 1, 5, 9, 13, 14, 10, 6, 2, 3, 7, 11, 15, 12, 8, 4};

// Bit places of the rotation of each cell: round(|sin((r*c)^2) * 14| / 2).
constexpr std::array<int, 16> kRotation = {6, 5, 3, 2, 5, 2, 7, 6, 3, 7, 4, 3, 2, 6, 3, 7};

// r*c and r*c^4 of each cell, the factors of the offset.
constexpr std::array<std::int64_t, 16> kRC = {1, 2, 3, 4, 2, 4, 6, 8, 3, 6, 9, 12, 4, 8, 12, 16};
constexpr std::array<std::int64_t, 16> kRC4 = {1, 16, 81, 256, 2, 32, 162, 512, 3, 48, 243, 768, 4, 64, 324, 1024};

unsigned char rotateRight(unsigned v, int n)
{
    return static_cast<unsigned char>(((v >> n) | (v << (8 - n))) & 0xFF);
}

unsigned char rotateLeft(unsigned v, int n)
{
    return static_cast<unsigned char>(((v << n) | (v >> (8 - n))) & 0xFF);
}

// The sine-derived offset of one cell. The order of the operations and the
// rounding (halves to even) decide the result, so keep them as they are.
int offset(unsigned k, std::int32_t keySum, int cell)
{
    const std::int64_t x = static_cast<std::int64_t>(k) * kRC[cell] + static_cast<std::int64_t>(keySum) * kRC4[cell];
    double t = std::sin(static_cast<double>(x));
    t = t * 100.0;
    t = std::fabs(t);
    t = t * 255.0;
    t = t / 100.0;
    return static_cast<int>(std::nearbyint(t));
}

// `turns` forward steps along the path (16 leave the grid as it was).
Grid turnForward(const Grid& g, int turns)
{
    Grid out{};
    for (int i = 0; i < 16; ++i)
        out[kPath[(i + turns) % 16]] = g[kPath[i]];
    return out;
}

Grid turnBackward(const Grid& g, int turns)
{
    Grid out{};
    for (int i = 0; i < 16; ++i)
        out[kPath[i]] = g[kPath[(i + turns) % 16]];
    return out;
}

// A block that cannot be completed; Decrypt stops on it quietly.
struct BlockFailure { };

}  // namespace

XES::XES(std::function<void()> doEvents)
    : doEvents_(std::move(doEvents))
{
}

void XES::events()
{
    if (doEvents_)
        doEvents_();
}

void XES::addKey(const std::string& key)
{
    // The running total has no room beyond 32 bits; going past it is a failure
    // of the call, not a wrap-around.
    for (unsigned char ch : key) {
        if (keySum_ > std::numeric_limits<std::int32_t>::max() - ch)
            throw std::overflow_error("XES: key sum out of range");
        keySum_ += ch;
    }
}

std::string XES::Encrypt(std::string text, std::string key)
{
    // The clear text (a password) and the blocks made of it are wiped when done with.
    struct Wiped {
        std::string& text;
        std::array<unsigned char, 16> block{};
        ~Wiped()
        {
            wipeBytes(text);
            wipeBytes(reinterpret_cast<char*>(block.data()), block.size());
        }
    } wiped{text};
    std::string result;
    const std::size_t n = text.size();
    if (n == 0)
        return result;
    result.reserve(16 * (n / 16 + 1));
    std::size_t keyPos = 0;

    auto encipherBlock = [&](const unsigned char* block) {
        Grid source;
        for (int cell = 0; cell < 16; ++cell)
            source[cell] = block[kPlacement[cell]];
        addKey(key);
        if (key.empty())
            throw std::invalid_argument("XES: empty key");
        Grid state = turnForward(source, keySum_ % 16 + 1);
        wipeBytes(reinterpret_cast<char*>(source.data()), source.size());
        for (int cell = 0; cell < 16; ++cell) {
            const unsigned k = static_cast<unsigned char>(key[keyPos]);
            int v = state[cell] + offset(k, keySum_, cell);
            if (v > 255)
                v -= 255;
            state[cell] = rotateRight(static_cast<unsigned>(v), kRotation[cell]);
            if (++keyPos >= key.size())
                keyPos = 0;
        }
        result.append(reinterpret_cast<const char*>(state.data()), state.size());
    };

    for (std::size_t p = 0; p < n; p += 16) {
        events();
        std::array<unsigned char, 16>& block = wiped.block;
        const std::size_t len = std::min<std::size_t>(16, n - p);
        const auto padding = std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(p), len, block.begin());
        // The padding character tells how many padding characters follow, minus one.
        const char pad = "0123456789ABCDEF"[15 - len % 16];
        std::fill(padding, block.end(), static_cast<unsigned char>(pad));
        encipherBlock(block.data());
        if (len == 16 && p + 16 == n) {
            // A full last block leaves no room for the count: a whole block of "F" carries it.
            events();
            block.fill('F');
            encipherBlock(block.data());
        }
    }
    return result;
}

std::string XES::Decrypt(std::string text, std::string key)
{
    std::string result;
    const std::size_t n = text.size();
    std::size_t keyPos = 0;
    try {
        for (std::size_t p = 0; p < n; p += 16) {
            events();
            addKey(key);
            // A short block or an empty key fails at the first cell it cannot read.
            if (key.empty() || n - p < 16)
                throw BlockFailure{};
            Grid state;
            for (int cell = 0; cell < 16; ++cell) {
                const int b = rotateLeft(static_cast<unsigned char>(text[p + cell]), kRotation[cell]);
                const unsigned k = static_cast<unsigned char>(key[keyPos]);
                int v = b - offset(k, keySum_, cell);
                if (v < 1)
                    v += 255;
                state[cell] = static_cast<unsigned char>(v);
                if (++keyPos >= key.size())
                    keyPos = 0;
            }
            state = turnBackward(state, keySum_ % 16 + 1);
            std::array<char, 16> block;
            for (int cell = 0; cell < 16; ++cell)
                block[kPlacement[cell]] = static_cast<char>(state[cell]);

            std::size_t keep = 16;
            if (p + 16 >= n) {
                // The last block: its 16th character counts the padding, minus one.
                // Anything but a hex digit counts as no padding.
                keep = static_cast<std::size_t>(15 - hexDigitValue(block[15]).value_or(0));
            }
            result.append(block.data(), keep);
        }
    } catch (...) {
        // Whatever went wrong, the blocks completed so far are the answer.
    }
    return result;
}

}  // namespace kw
