/*
 * Builds Node values from the JSON parser's events on a stack, fLevels, with one level for each
 * object or array still open. Open pushes a level; Close pops it and passes the finished value to
 * Put, which offers it to the caller, stores it in the level below or, with the stack empty, makes
 * it the result. A strand's runs go another way: they share one fRun, cleared when a run opens and
 * given to fTakeRun when it closes. FileBytes feeds the parser block by block, and refusals take
 * their place in the file from the stack.
 */
#include "JsonReader.h"

#include <cmath>
#include <cstring>
#include <istream>

#include "Document.h"
#include "JsonWriter.h"
#include "Limits.h"
#include "host/base/WideString.h"

namespace host::doc::jsonread {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string JsonQuoted(const std::string& text)
{
    std::string out;
    if (!JsonWriter::AppendQuoted(out, text)) out = Quoted(host::unicode::EscapedText(text));
    return out;
}

FileBytes::FileBytes(std::string_view text)
{
    Offer(const_cast<char*>(text.data()), text.size());  // only read
}

// Offers the bytes up to the first NUL and notes its place in the whole file. With fBefore at
// 65536 and a NUL at offset 10 of the block, fNulAt is 65546 and the message, which counts from 1,
// names byte 65547.
void FileBytes::Offer(char* bytes, std::size_t count)
{
    const void* nul = count > 0 ? std::memchr(bytes, '\0', count) : nullptr;
    const std::size_t offered = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : count;
    if (nul) fNulAt = fBefore + offered;
    setg(bytes, bytes, bytes + offered);
}

FileBytes::int_type FileBytes::underflow()
{
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fNulAt != UINT64_MAX) RefuseNul();
    if (!fIn) return traits_type::eof();
    // The bytes just used up are counted before Offer replaces them, since fNulAt is worked out
    // from fBefore.
    fBefore += static_cast<std::uint64_t>(egptr() - eback());
    const std::streamsize got = fIn->sgetn(fBlock, sizeof fBlock);
    if (got <= 0) return traits_type::eof();
    Offer(fBlock, static_cast<std::size_t>(got));
    // A block that starts with a NUL offers no bytes, so the second pass refuses it instead of
    // returning a character.
    return underflow();
}

void FileBytes::RefuseNul() const
{
    throw HostDocError("not a document file (not JSON at byte " + std::to_string(fNulAt + 1) + ": a NUL byte)");
}

void StreamedJson::Parse(FileBytes& bytes)
{
    std::istream input(&bytes);
    // The result needs no check: the handlers return true or throw, and parse_error throws.
    nlohmann::json::sax_parse(input, this);
}

bool StreamedJson::null()
{
    return Put(Node());
}

bool StreamedJson::boolean(bool v)
{
    return Put(Node(v));
}

bool StreamedJson::number_integer(number_integer_t v)
{
    return Put(Node(static_cast<std::int64_t>(v)));
}

bool StreamedJson::number_unsigned(number_unsigned_t v)
{
    return Put(Node(static_cast<std::uint64_t>(v)));
}

bool StreamedJson::number_float(number_float_t v, const string_t&)
{
    if (!std::isfinite(v)) Fail("a number is not finite");
    return Put(Node(static_cast<double>(v)));
}

bool StreamedJson::string(string_t& v)
{
    if (!fLevels.empty() && fLevels.back().mode == Mode::Overrides) {
        fRun.pairs[fRun.pairCount - 1].second.assign(v);
        fRun.pending = false;
        return true;
    }
    return Put(Node(std::move(v)));
}

bool StreamedJson::binary(binary_t&)
{
    return Put(Node());  // JSON text holds none
}

bool StreamedJson::start_object(std::size_t)
{
    return Open(Node::Type::Object);
}

bool StreamedJson::start_array(std::size_t)
{
    return Open(Node::Type::Array);
}

bool StreamedJson::end_object()
{
    return Close();
}

bool StreamedJson::end_array()
{
    return Close();
}

bool StreamedJson::key(string_t& k)
{
    Level& top = fLevels.back();
    if (top.mode == Mode::Overrides) {
        // A ninth key does not fit: the eight pairs become members, and the key is then treated as
        // in an ordinary object, where Contains still finds a repeat of the eight.
        if (fRun.pairCount < kFewOverrides) {
            for (std::size_t i = 0; i < fRun.pairCount; ++i) {
                if (fRun.pairs[i].first == k) RefuseRepeat(k);
            }
            if (fRun.pairs.size() == fRun.pairCount) fRun.pairs.emplace_back();
            auto& pair = fRun.pairs[fRun.pairCount++];
            pair.first.assign(k);
            pair.second.clear();
            fRun.pending = true;
            top.key.assign(k);
            return true;
        }
        OverridesAsValue();
    }
    if (top.mode == Mode::Run) {
        // A run's own keys are read into its fields, once each; any other is read and dropped.
        top.runKey = k == "length" ? RunKey::Length : k == "style" ? RunKey::Style : k == "overrides" ? RunKey::Overrides : RunKey::Other;
        // For RunKey::Other the reference falls on hasOverrides; the test below keeps it from
        // being read or set.
        bool& seen = top.runKey == RunKey::Length ? fRun.hasLength : top.runKey == RunKey::Style ? fRun.hasStyle : fRun.hasOverrides;
        if (top.runKey != RunKey::Other) {
            if (seen) RefuseRepeat(k);
            seen = true;
            top.key.assign(k);
            top.dropKey = false;
            return true;
        }
    }
    if (!top.dropped && top.value.Contains(k)) RefuseRepeat(k);
    top.key = k;
    top.dropKey = top.dropped || top.mode == Mode::Run || !fKeep(fLevels, k);
    if (top.dropKey && !top.dropped) top.value.MembersOf().emplace(k, Node());  // remembered, so that a repeat is still refused
    return true;
}

bool StreamedJson::parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e)
{
    std::string problem = e.what();
    const auto end = problem.find("] ");
    if (!problem.empty() && problem.front() == '[' && end != std::string::npos) problem.erase(0, end + 2);
    // The library quotes the bytes it read last as they stand, which need not be text.
    throw HostDocError("not a document file (not JSON at byte " + std::to_string(position) + ": " + host::unicode::EscapedText(problem) + ")");
}

std::string StreamedJson::Where() const
{
    std::string out;
    std::size_t from = 0;
    // The root is level 0 and level 3 is an element of the objects array. Once its uid is read the
    // text starts as object 12; before that, with four elements complete, as object [4].
    if (fLevels.size() > 3 && fLevels[2].value.IsArray() && fLevels[1].key == "objects") {
        const Node* uid = fLevels[3].value.Find("uid");
        out = uid && uid->IsUnsigned() ? "object " + std::to_string(uid->Unsigned()) : "object [" + std::to_string(fLevels[2].count) + "]";
        from = 3;
    } else {
        out = "the file";
    }
    for (std::size_t i = from; i < fLevels.size(); ++i) {
        const Level& l = fLevels[i];
        // An array adds an index only when something is open inside it; count is then the
        // zero-based index of that element.
        if (l.value.IsArray() && i + 1 < fLevels.size()) out += "[" + std::to_string(l.count) + "]";
        if (l.value.IsObject() && !l.key.empty()) out += "." + l.key;
    }
    return out;
}

void StreamedJson::Fail(const std::string& problem) const
{
    throw HostDocError(Where() + ": " + problem);
}

void StreamedJson::RefuseRepeat(const std::string& key)
{
    fLevels.back().key.clear();
    Fail("the key " + JsonQuoted(key) + " appears twice");
}

bool StreamedJson::Open(Node::Type type)
{
    if (fLevels.size() >= static_cast<std::size_t>(kMaxDocumentNesting)) Fail("nested too deeply for a document file");
    if (!fLevels.empty() && fLevels.back().mode == Mode::Overrides) OverridesAsValue();
    // Points into fLevels, so it holds only until the push_back below.
    const Level* parent = fLevels.empty() ? nullptr : &fLevels.back();
    const bool dropped = parent && (parent->dropped || (parent->value.IsObject() && parent->dropKey));
    Mode mode = Mode::Value;
    if (!dropped && type == Node::Type::Object && parent) {
        if (parent->value.IsArray() && parent->mode == Mode::Value && fIsRuns(fLevels)) {
            mode = Mode::Run;
            fRun.Clear();
        } else if (parent->mode == Mode::Run && parent->runKey == RunKey::Overrides) {
            mode = Mode::Overrides;
            fRun.pairsRead = true;
        }
    }
    // A run's level is an object that keeps only the keys it drops, to refuse them given twice.
    fLevels.push_back(Level{dropped ? Node() : Node(mode == Mode::Value ? type : Node::Type::Object), {}, 0, false, dropped, mode});
    return true;
}

void StreamedJson::OverridesAsValue()
{
    Level& top = fLevels.back();
    Node::Members& members = top.value.MembersOf();
    // A pending key has no text yet and is left out. If a run's overrides hold a text under a and
    // then an object under b, pairCount is 2 and complete is 1: a becomes a member, and b stays in
    // top.key for Put to store.
    const std::size_t complete = fRun.pairCount - (fRun.pending ? 1 : 0);
    // Copied, not moved, so that the pairs keep their room for the next run.
    for (std::size_t i = 0; i < complete; ++i) members.emplace(fRun.pairs[i].first, Node(std::string(fRun.pairs[i].second)));
    fRun.pairCount = 0;
    fRun.pairsRead = fRun.pending = false;
    top.mode = Mode::Value;
    top.dropKey = false;
}

bool StreamedJson::Close()
{
    Level& top = fLevels.back();
    if (top.mode == Mode::Overrides) {
        fLevels.pop_back();
        return true;
    }
    if (top.mode == Mode::Run) {
        // Popped first, so that fTakeRun sees the array as the last level, with count still the
        // index of this run.
        fLevels.pop_back();
        fTakeRun(fLevels, fRun);
        ++fLevels.back().count;
        return true;
    }
    Node value = std::move(top.value);
    fLevels.pop_back();
    return Put(std::move(value));
}

bool StreamedJson::Put(Node value)
{
    if (fLevels.empty()) {
        fResult = std::move(value);
        return true;
    }
    Level& top = fLevels.back();
    if (top.dropped) return true;
    if (top.mode == Mode::Overrides) {
        // A number, boolean or null among the overrides ends the reading as texts; it is stored
        // below under top.key.
        OverridesAsValue();
    }
    if (top.mode == Mode::Run) {
        switch (top.runKey) {
        case RunKey::Length: fRun.length = std::move(value); break;
        case RunKey::Style: fRun.style = std::move(value); break;
        case RunKey::Overrides: fRun.overrides = std::move(value); break;
        case RunKey::Other: break;
        }
        return true;
    }
    if (top.value.IsObject()) {
        if (!top.dropKey) top.value.MembersOf().emplace(top.key, std::move(value));
        return true;
    }
    // An element that fTake accepts is not stored but still counted, so that count stays the index
    // of the next element.
    if (!fTake(fLevels, value)) top.value.Elements().push_back(std::move(value));
    ++top.count;
    return true;
}

}  // namespace host::doc::jsonread
