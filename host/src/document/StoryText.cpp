/*
 * Searches, compares, copies and edits a text stored in the leaves of a tree. Searches for
 * characters that TextMeasure counts use the counts kept in the tree, while other characters are
 * looked for leaf by leaf; string searches find the first character and compare from there. Every
 * edit here ends in replace, which changes the tree and then drops the leaf read last and the flat
 * copy. Str builds that copy again when it is next asked for.
 */
#include "StoryText.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "host/base/PoolMemory.h"
#include "host/base/WideString.h"

namespace host::doc {

namespace {

// A flat copy of a long text is written once, into memory the system has not handed out yet: prepared by the
// pool's policy, it reaches the process for a fraction of a fault per page.
constexpr std::size_t kPreparedFlatCopy = std::size_t{16} << 10;  // characters

// From 16384 characters (64 KiB) on, the buffer is prepared after it is reserved and before
// anything is written to it.
void ReserveFlatCopy(std::u32string& flat, std::size_t n)
{
    flat.reserve(n);
    if (n >= kPreparedFlatCopy) pool::Prepare(flat.data(), n * sizeof(char32_t));
}

}  // namespace

// A start past the end gives an empty string; it does not throw as std::u32string does.
std::u32string StoryText::substr(std::size_t at, std::size_t count) const
{
    std::u32string out;
    if (at > size()) at = size();
    // Comparing with what is left avoids the overflow of at + count when count is npos.
    const std::size_t to = count >= size() - at ? size() : at + count;
    if (at == to) return out;
    // A short text, as most asked for are, lies in one leaf: one way down to it.
    if (const Seq::Chunk chunk = fSeq.Find(at); to <= chunk.start + chunk.size) {
        out.assign(chunk.items + (at - chunk.start), to - at);
        return out;
    }
    out.reserve(to - at);
    ForEachChunk(at, to, [&](const char32_t* p, std::size_t n) { out.append(p, n); });
    return out;
}

// For a counted character the answer is the difference of two prefix counts, with no character
// read.
std::size_t StoryText::Count(char32_t c, std::size_t from, std::size_t to) const
{
    to = std::min(to, size());
    if (from >= to) return 0;
    if (TextMeasure::Counts(c)) return static_cast<std::size_t>(CountsBefore(to).Count(c) - CountsBefore(from).Count(c));
    std::size_t n = 0;
    ForEachChunk(from, to, [&](const char32_t* p, std::size_t k) { n += static_cast<std::size_t>(std::count(p, p + k, c)); });
    return n;
}

// For counted characters one descent finds the place; a position at or past the end means there
// are no k + 1 occurrences. Others take k + 1 searches in a row.
std::size_t StoryText::Nth(char32_t c, std::size_t k) const
{
    if (TextMeasure::Counts(c)) {
        const std::size_t at = fSeq.FindSum(static_cast<int64_t>(k), [c](const TextMeasure& m) { return m.Count(c); });
        return at < size() ? at : npos;
    }
    std::size_t pos = find(c);
    for (; pos != npos && k > 0; --k) pos = find(c, pos + 1);
    return pos;
}

// Position i itself is excluded. With returns at 3 and 9 and i = 7, one return stands before i, so
// the answer is Nth(0) = 3.
std::size_t StoryText::FindBefore(char32_t c, std::size_t i) const
{
    i = std::min(i, size());
    if (i == 0) return npos;
    if (TextMeasure::Counts(c)) {
        const int32_t k = CountsBefore(i).Count(c);
        return k > 0 ? Nth(c, static_cast<std::size_t>(k - 1)) : npos;
    }
    return rfind(c, i - 1);
}

std::size_t StoryText::find(char32_t c, std::size_t pos) const
{
    if (pos >= size()) return npos;
    // The number of `c` before pos is the index of the first one at or after it: with hits at 3
    // and 9 and pos 4, that is Nth(1) = 9.
    if (TextMeasure::Counts(c)) return Nth(c, static_cast<std::size_t>(CountsBefore(pos).Count(c)));
    // Leaf by leaf from pos; the first hit ends the search.
    for (std::size_t i = pos; i < size();) {
        const Seq::Chunk chunk = fSeq.Find(i);
        const char32_t* end = chunk.items + chunk.size;
        const char32_t* hit = std::find(chunk.items + (i - chunk.start), end, c);
        if (hit != end) return chunk.start + static_cast<std::size_t>(hit - chunk.items);
        i = chunk.start + chunk.size;
    }
    return npos;
}

std::size_t StoryText::rfind(char32_t c, std::size_t pos) const
{
    if (empty()) return npos;
    std::size_t i = std::min(pos, size() - 1);
    // pos is included here but not in FindBefore, hence i + 1. FindBefore calls rfind only for
    // uncounted characters, so the two do not call each other in circles.
    if (TextMeasure::Counts(c)) return FindBefore(c, i + 1);
    for (;;) {
        const Seq::Chunk chunk = fSeq.Find(i);
        // Testing before the decrement lets k reach 0 without the unsigned index wrapping.
        for (std::size_t k = i - chunk.start + 1; k-- > 0;) {
            if (chunk.items[k] == c) return chunk.start + k;
        }
        if (chunk.start == 0) return npos;
        i = chunk.start - 1;
    }
}

int StoryText::compare(std::size_t at, std::size_t count, std::u32string_view s) const
{
    at = std::min(at, size());
    count = std::min(count, size() - at);
    const std::size_t common = std::min(count, s.size());
    int result = 0;
    std::size_t done = 0;
    ForEachChunk(at, at + common, [&](const char32_t* p, std::size_t n) {
        // The walk goes on after a difference is found, so the remaining chunks are passed over
        // here.
        if (result != 0) return;
        for (std::size_t k = 0; k < n; ++k) {
            if (p[k] != s[done + k]) {
                result = p[k] < s[done + k] ? -1 : 1;
                return;
            }
        }
        done += n;
    });
    if (result != 0) return result;
    // The common part is equal, so the shorter side sorts first.
    return count < s.size() ? -1 : (count > s.size() ? 1 : 0);
}

int StoryText::compare(std::u32string_view s) const { return compare(0, size(), s); }

std::size_t StoryText::find(std::u32string_view s, std::size_t pos) const
{
    if (s.empty()) return pos <= size() ? pos : npos;
    if (s.size() > size()) return npos;
    for (std::size_t at = find(s[0], pos); at != npos && at + s.size() <= size(); at = find(s[0], at + 1)) {
        if (compare(at, s.size(), s) == 0) return at;
    }
    return npos;
}

std::size_t StoryText::rfind(std::u32string_view s, std::size_t pos) const
{
    if (s.size() > size()) return npos;
    // The last place where `s` still fits: 7 for 3 characters in a text of 10.
    std::size_t at = std::min(pos, size() - s.size());
    if (s.empty()) return at;
    // at - 1 would wrap at position 0, so the search ends there.
    for (at = rfind(s[0], at); at != npos; at = at == 0 ? npos : rfind(s[0], at - 1)) {
        if (compare(at, s.size(), s) == 0) return at;
    }
    return npos;
}

const std::u32string& StoryText::Str() const
{
    if (!fFlat) {
        boost::intrusive_ptr<FlatCopy> flat(new FlatCopy);
        ReserveFlatCopy(flat->text, size());
        ForEachChunk(0, size(), [&](const char32_t* p, std::size_t n) { flat->text.append(p, n); });
        // Set only once the copy is complete, so an allocation that throws leaves no partial text
        // behind.
        fFlat = std::move(flat);
    }
    return fFlat->text;
}

StoryText& StoryText::replace(std::size_t at, std::size_t count, std::u32string_view s)
{
    if (at > size()) throw std::out_of_range("story text position past the end");
    count = std::min(count, size() - at);
    // Returns before Changed(), so an edit that does nothing keeps the flat copy and the views of
    // it.
    if (count == 0 && s.empty()) return *this;
    fSeq.Replace(at, count, s.data(), s.size());
    // The leaf read last points into the tree as it was before the replacement, so it must be
    // forgotten along with the flat copy.
    Changed();
    return *this;
}

StoryText& StoryText::erase(std::size_t at, std::size_t count) { return replace(at, count, {}); }

void StoryText::resize(std::size_t n, char32_t c)
{
    if (n < size()) {
        erase(n);
    } else if (n > size()) {
        insert(size(), n - size(), c);
    }
}

// Chunks can be encoded separately because each char32_t is a whole code point, so no character is
// split between two leaves.
void AppendUtf8(std::string& out, const StoryText& text, std::size_t from, std::size_t to)
{
    text.ForEachChunk(from, std::min(to, text.size()), [&](const char32_t* p, std::size_t n) {
        out += host::unicode::EncodeUTF8(std::u32string_view(p, n));
    });
}

}  // namespace host::doc
