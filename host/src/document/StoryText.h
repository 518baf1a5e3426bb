#pragma once
// A story's text as a persistent B+tree of characters: copying is O(1), an edit costs O(log n + the change)
// also while another state shares the text, and every node counts the characters that mark something
// (returns, footnote references, anchors, table anchors, page numbers), so that the k-th of them and the count before a
// position are found in O(log n). Readers that need one contiguous buffer get a flat copy made on demand.
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include "Persistent.h"

namespace host::doc {

inline constexpr char32_t kReturnMarker = U'\r';
inline constexpr char32_t kFootnoteMarker = U'\u0004';
inline constexpr char32_t kAnchorMarker = U'\uFFFC';
inline constexpr char32_t kTableMarker = U'\u0016';
inline constexpr char32_t kPageMarker = U'\u0018';  // shows the number of the page it is composed on

// What a span of text counts: its marker characters by kind.
struct TextMeasure {
    int32_t returns = 0;
    int32_t notes = 0;
    int32_t anchors = 0;
    int32_t tables = 0;
    int32_t pages = 0;
    static bool Counts(char32_t c)
    {
        return c == kReturnMarker || c == kFootnoteMarker || c == kAnchorMarker || c == kTableMarker || c == kPageMarker;
    }
    static TextMeasure Of(char32_t c)
    {
        return {c == kReturnMarker, c == kFootnoteMarker, c == kAnchorMarker, c == kTableMarker, c == kPageMarker};
    }
    // The measure of a span, in one straight pass that the compiler turns into vector compares (faster than
    // passing over the characters that count nothing one by one).
    static TextMeasure Sum(const char32_t* p, std::size_t n)
    {
        int32_t returns = 0, notes = 0, anchors = 0, tables = 0, pages = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = p[i];
            returns += c == kReturnMarker;
            notes += c == kFootnoteMarker;
            anchors += c == kAnchorMarker;
            tables += c == kTableMarker;
            pages += c == kPageMarker;
        }
        return {returns, notes, anchors, tables, pages};
    }
    // The counts all add up: a span's measure once its part `removed` became `added`.
    static std::optional<TextMeasure> Replaced(TextMeasure total, TextMeasure removed, TextMeasure added)
    {
        return total - removed + added;
    }
    // The count of one counted character.
    int32_t Count(char32_t marker) const
    {
        switch (marker) {
            case kReturnMarker: return returns;
            case kFootnoteMarker: return notes;
            case kAnchorMarker: return anchors;
            case kTableMarker: return tables;
            case kPageMarker: return pages;
            default: return 0;
        }
    }
    friend TextMeasure operator+(TextMeasure a, TextMeasure b)
    {
        return {a.returns + b.returns, a.notes + b.notes, a.anchors + b.anchors, a.tables + b.tables, a.pages + b.pages};
    }
    friend TextMeasure operator-(TextMeasure a, TextMeasure b)
    {
        return {a.returns - b.returns, a.notes - b.notes, a.anchors - b.anchors, a.tables - b.tables, a.pages - b.pages};
    }
    friend bool operator==(TextMeasure, TextMeasure) = default;
};

class StoryText {
public:
    using Seq = PersistentSeq<char32_t, TextMeasure>;
    using const_iterator = Seq::const_iterator;
    static constexpr std::size_t npos = std::u32string::npos;

    // Builds a text from pieces of others and new characters; the leaves a piece takes whole are shared.
    using Builder = Seq::Builder;

    StoryText() = default;
    explicit StoryText(Seq tree) : fSeq(std::move(tree)) {}
    StoryText(std::u32string_view text) : fSeq(text.data(), text.size()) {}
    StoryText(const std::u32string& text) : StoryText(std::u32string_view(text)) {}
    StoryText(const char32_t* text) : StoryText(std::u32string_view(text)) {}
    StoryText& operator=(std::u32string_view text) { return *this = StoryText(text); }
    StoryText& operator=(const std::u32string& text) { return *this = StoryText(text); }
    StoryText& operator=(const char32_t* text) { return *this = StoryText(text); }

    // ---- Reading ----
    std::size_t size() const { return fSeq.size(); }
    std::size_t length() const { return fSeq.size(); }
    bool empty() const { return fSeq.empty(); }
    // Sequential and nearby reads stay in the leaf read last.
    char32_t operator[](std::size_t i) const
    {
        if (i - fHot.start >= fHot.size || !fHot.items) fHot = fSeq.Find(i);
        return fHot.items[i - fHot.start];
    }
    // The characters from `i` (< size()) to the end of the leaf that holds it, read as operator[] reads them.
    std::u32string_view From(std::size_t i) const
    {
        if (i - fHot.start >= fHot.size || !fHot.items) fHot = fSeq.Find(i);
        return {fHot.items + (i - fHot.start), fHot.size - (i - fHot.start)};
    }
    char32_t front() const { return (*this)[0]; }
    char32_t back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return fSeq.begin(); }
    const_iterator end() const { return fSeq.end(); }
    // Calls f(chars, count) for the contiguous spans of [from, to), in order.
    template <class F>
    void ForEachChunk(std::size_t from, std::size_t to, F&& f) const
    {
        fSeq.ForEachChunk(from, to, std::forward<F>(f));
    }
    template <class F>
    void ForEachChunk(F&& f) const
    {
        fSeq.ForEachChunk(std::forward<F>(f));
    }
    std::u32string substr(std::size_t at = 0, std::size_t count = npos) const;
    // The counted characters of [0, i), and of the whole text.
    TextMeasure CountsBefore(std::size_t i) const { return fSeq.Prefix(i); }
    TextMeasure Counts() const { return fSeq.Measure(); }
    // The counted characters of [0, from) and of [from, to) (from <= to <= size()).
    std::pair<TextMeasure, TextMeasure> CountsBeforeAndIn(std::size_t from, std::size_t to) const { return fSeq.PrefixAndSpan(from, to); }
    // How many times `c` occurs in [from, to): O(log n) for the counted characters.
    std::size_t Count(char32_t c, std::size_t from = 0, std::size_t to = npos) const;
    // The position of occurrence k (from 0) of `c`, or npos.
    std::size_t Nth(char32_t c, std::size_t k) const;
    // The position of the last `c` before position i, or npos.
    std::size_t FindBefore(char32_t c, std::size_t i) const;
    std::size_t find(char32_t c, std::size_t pos = 0) const;
    std::size_t find(std::u32string_view s, std::size_t pos = 0) const;
    std::size_t rfind(char32_t c, std::size_t pos = npos) const;
    std::size_t rfind(std::u32string_view s, std::size_t pos = npos) const;
    int compare(std::u32string_view s) const;
    int compare(std::size_t at, std::size_t count, std::u32string_view s) const;
    bool StartsWith(std::size_t at, std::u32string_view s) const { return at <= size() && compare(at, s.size(), s) == 0; }
    // A flat copy of the text, made on demand and kept until the text changes (copies of the text made after it
    // share it). For readers that need one contiguous buffer; per-edit paths read the tree instead.
    const std::u32string& Str() const;
    // Gives up this copy's hold on the flat copy (made again on demand): for a text about to be replaced
    // whole, whose kept states seldom read it again. References to it taken before must not be used after.
    void ReleaseFlatCopy() const { fFlat.reset(); }
    const char32_t* data() const { return Str().data(); }
    // A view of the flat copy, asked for by name: it is good until the text next changes, so it must not be kept
    // across an edit (of this text or of the record holding it).
    std::u32string_view View() const { return Str(); }
    const Seq& Tree() const { return fSeq; }
    // How many characters from the start (CommonSuffix: from the end) two texts agree; shared parts are passed
    // over whole.
    static std::size_t CommonPrefix(const StoryText& a, const StoryText& b) { return Seq::CommonPrefix(a.fSeq, b.fSeq); }
    static std::size_t CommonSuffix(const StoryText& a, const StoryText& b) { return Seq::CommonSuffix(a.fSeq, b.fSeq); }
    bool SharesWith(const StoryText& other) const { return fSeq.SharesWith(other.fSeq); }

    // ---- Edits: O(log n + the change) ----
    StoryText& replace(std::size_t at, std::size_t count, std::u32string_view s);
    StoryText& insert(std::size_t at, std::u32string_view s) { return replace(at, 0, s); }
    StoryText& insert(std::size_t at, std::size_t n, char32_t c) { return replace(at, 0, std::u32string(n, c)); }
    StoryText& erase(std::size_t at = 0, std::size_t count = npos);
    StoryText& operator+=(std::u32string_view s) { return insert(size(), s); }
    StoryText& operator+=(char32_t c) { return insert(size(), std::u32string_view(&c, 1)); }
    void push_back(char32_t c) { *this += c; }
    // Cuts the text to n characters, or pads it with c.
    void resize(std::size_t n, char32_t c = 0);
    void clear() { *this = StoryText(); }

    friend bool operator==(const StoryText& a, const StoryText& b)
    {
        return a.size() == b.size() && CommonPrefix(a, b) == a.size();
    }
    friend bool operator==(const StoryText& a, std::u32string_view b) { return a.size() == b.size() && a.compare(b) == 0; }
    friend bool operator==(const StoryText& a, const char32_t* b) { return a == std::u32string_view(b); }
    friend bool operator==(const StoryText& a, const std::u32string& b) { return a == std::u32string_view(b); }

private:
    void Changed()
    {
        fFlat.reset();
        fHot = {};
    }
    // The leaf read last: its items, and where they stand (a story's text is indexed by 32-bit numbers), in 16
    // bytes, so that every record (of which stories are a few) is smaller.
    struct Hot {
        const char32_t* items = nullptr;
        uint32_t start = 0;
        uint32_t size = 0;
        Hot() = default;
        Hot(const Seq::Chunk& chunk)
            : items(chunk.items), start(static_cast<uint32_t>(chunk.start)), size(static_cast<uint32_t>(chunk.size))
        {
        }
    };
    Seq fSeq;
    mutable Hot fHot;
    // The flat copy, shared by the copies of the text (8 bytes: its count of holders is in it).
    struct FlatCopy : boost::intrusive_ref_counter<FlatCopy, boost::thread_safe_counter> {
        std::u32string text;
    };
    mutable boost::intrusive_ptr<FlatCopy> fFlat;
};

// Appends the text of [from, to) as UTF-8 (invalid code points as U+FFFD).
void AppendUtf8(std::string& out, const StoryText& text, std::size_t from = 0, std::size_t to = StoryText::npos);

}  // namespace host::doc
