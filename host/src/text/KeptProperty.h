#pragma once
// A yes-or-no property of characters that setting text asks of every character it sets: what `Ask` says of a
// character of the Basic Multilingual Plane is kept, two bits a character (known, yes), read and written without a
// lock; the others are asked each time.
#include <array>
#include <atomic>
#include <cstdint>

namespace host::doc {

template <bool (*Ask)(char32_t)>
bool KeptProperty(char32_t c)
{
    static std::array<std::atomic<std::uint8_t>, 0x10000 / 4> kept{};
    if (c > 0xFFFF) return Ask(c);
    std::atomic<std::uint8_t>& cell = kept[c >> 2];
    const unsigned shift = (c & 3) * 2;
    const unsigned bits = static_cast<unsigned>(cell.load(std::memory_order_relaxed)) >> shift;
    if (bits & 1) return (bits & 2) != 0;
    const bool yes = Ask(c);
    cell.fetch_or(static_cast<std::uint8_t>((yes ? 3u : 1u) << shift), std::memory_order_relaxed);
    return yes;
}

}  // namespace host::doc
