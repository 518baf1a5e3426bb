#pragma once
// Reading JSON text as it streams in, for the document file: the parser's events build values of the reader's own
// (freed without taking memory), nesting is limited while it is read, elements of arrays are handed on as they
// complete and dropped, and the runs of a story's strands are read from the events into fields, building no
// value. The bytes are taken one at a time, a NUL refused where it lies. Refusals are HostDocError.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/base/Types.h"

namespace host::doc::jsonread {

// ---- Values as they are read ----

// A value of the file (an object of the document, a field of it) as the parser's events build it. It is freed
// without taking memory (the JSON library's values take room to free themselves), so that a read that runs out
// of memory unwinds cleanly; the nesting the parse allows bounds the depth of the freeing.
class Node {
public:
    enum class Type : uint8 { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };
    using Items = std::vector<Node>;
    using Members = std::map<std::string, Node, std::less<>>;

    Node() = default;
    explicit Node(Type type) : fType(type)
    {
        if (type == Type::Array) fValue.items = new Items;
        if (type == Type::Object) fValue.members = new Members;
        if (type == Type::String) fValue.text = new std::string;
    }
    explicit Node(bool v) : fType(Type::Boolean) { fValue.boolean = v; }
    explicit Node(std::int64_t v) : fType(Type::Integer) { fValue.integer = v; }
    explicit Node(std::uint64_t v) : fType(Type::Unsigned) { fValue.whole = v; }
    explicit Node(double v) : fType(Type::Real) { fValue.real = v; }
    explicit Node(std::string&& v) : fType(Type::String) { fValue.text = new std::string(std::move(v)); }
    Node(Node&& other) noexcept : fType(other.fType), fValue(other.fValue) { other.fType = Type::Null; }
    Node& operator=(Node&& other) noexcept
    {
        if (this != &other) {
            Free();
            fType = std::exchange(other.fType, Type::Null);
            fValue = other.fValue;
        }
        return *this;
    }
    ~Node() { Free(); }

    Type GetType() const { return fType; }
    bool IsNull() const { return fType == Type::Null; }
    bool IsBoolean() const { return fType == Type::Boolean; }
    bool IsUnsigned() const { return fType == Type::Unsigned; }
    bool IsWhole() const { return fType == Type::Integer || fType == Type::Unsigned; }
    bool IsNumber() const { return IsWhole() || fType == Type::Real; }
    bool IsString() const { return fType == Type::String; }
    bool IsArray() const { return fType == Type::Array; }
    bool IsObject() const { return fType == Type::Object; }

    bool Boolean() const { return fValue.boolean; }
    std::int64_t Integer() const { return fType == Type::Unsigned ? static_cast<std::int64_t>(fValue.whole) : fValue.integer; }
    std::uint64_t Unsigned() const { return fValue.whole; }
    double Real() const
    {
        return fType == Type::Real ? fValue.real : fType == Type::Unsigned ? static_cast<double>(fValue.whole) : static_cast<double>(fValue.integer);
    }
    const std::string& Text() const { return *fValue.text; }
    // An array's elements or an object's members (none for any other value).
    std::size_t Size() const { return fType == Type::Array ? fValue.items->size() : fType == Type::Object ? fValue.members->size() : 0; }
    const Node& operator[](std::size_t i) const { return (*fValue.items)[i]; }
    const Items& Elements() const { return *fValue.items; }
    Items& Elements() { return *fValue.items; }
    const Members& MembersOf() const { return *fValue.members; }
    Members& MembersOf() { return *fValue.members; }
    const Node* Find(std::string_view key) const
    {
        if (fType != Type::Object) return nullptr;
        const auto it = fValue.members->find(key);
        return it == fValue.members->end() ? nullptr : &it->second;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

private:
    void Free() noexcept
    {
        switch (fType) {
        case Type::String: delete fValue.text; break;
        case Type::Array: delete fValue.items; break;
        case Type::Object: delete fValue.members; break;
        default: break;
        }
        fType = Type::Null;
    }

    Type fType = Type::Null;
    union {
        bool boolean;
        std::int64_t integer;
        std::uint64_t whole;
        double real;
        std::string* text;
        Items* items;
        Members* members;
    } fValue{};
};

// A run of a strand as the parser's events give it, kept apart from values so that a story's million runs build
// none: its length and style, and its overrides as the (key, text) pairs of the file (a run has a few) or, when
// they are anything else, as a value.
struct RunFields {
    Node length;
    Node style;
    Node overrides;  // an object that is not a few texts, or anything that is not an object
    std::vector<std::pair<std::string, std::string>> pairs;  // room kept from run to run
    std::size_t pairCount = 0;
    bool hasLength = false, hasStyle = false, hasOverrides = false;
    bool pairsRead = false;  // the overrides are the pairs
    bool pending = false;    // the last pair's key is read, its text not yet
    void Clear()
    {
        length = Node();
        style = Node();
        overrides = Node();
        pairCount = 0;
        hasLength = hasStyle = hasOverrides = pairsRead = pending = false;
    }
};

// Text in quotes, for messages: as it stands, and as JSON writes it (bytes that are no UTF-8 escaped).
std::string Quoted(const std::string& text);
std::string JsonQuoted(const std::string& text);

// ---- The streaming parse ----

// The bytes of a file as the parser takes them, from memory or from a stream (read in blocks): a NUL byte is
// refused where it lies, when the parser reaches it (the parser would take it for the end of the text and never
// read what follows; no JSON text holds one, inside a string it is written \u0000). Each block is searched for a
// NUL once and ends before it, so that the parser takes the bytes as fast as from any stream.
class FileBytes final : public std::streambuf {
public:
    explicit FileBytes(std::streambuf* in) : fIn(in) {}
    explicit FileBytes(std::string_view text);
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

protected:
    int_type underflow() override;

private:
    // Hands the parser the `count` bytes at `bytes`, up to a NUL among them, which is then refused when reached.
    void Offer(char* bytes, std::size_t count);
    [[noreturn]] void RefuseNul() const;

    std::streambuf* fIn = nullptr;  // none: the bytes are in memory
    std::uint64_t fBefore = 0;      // bytes of the file before those offered last
    std::uint64_t fNulAt = UINT64_MAX;  // where the NUL that ends the bytes offered lies
    char fBlock[1 << 16];
};

// Builds values from the parser's events. Elements of arrays are offered to `take` as they complete; an element
// taken is not kept. Values under keys that `keep` refuses are read (and their nesting checked) but dropped. The
// objects of an array that `runs` names as a strand's are read as runs (RunFields) and handed to `takeRun`.
class StreamedJson final : public nlohmann::json_sax<nlohmann::json> {
public:
    // How a level reads what comes: as a value, as a run, or as a run's overrides while they are texts.
    enum class Mode : uint8 { Value, Run, Overrides };
    enum class RunKey : uint8 { Other, Length, Style, Overrides };
    struct Level {
        Node value;             // the object or array being read (a run's: the keys it holds besides its own)
        std::string key;        // object: the key whose value is being read
        std::size_t count = 0;  // array: elements read so far
        bool dropKey = false;   // object: the value under `key` is dropped
        bool dropped = false;   // this value is dropped when it completes
        Mode mode = Mode::Value;
        RunKey runKey = RunKey::Other;
    };
    using Levels = std::vector<Level>;
    using Take = std::function<bool(const Levels& levels, Node& element)>;
    using Keep = std::function<bool(const Levels& levels, const std::string& key)>;
    using IsRuns = std::function<bool(const Levels& levels)>;
    using TakeRun = std::function<void(const Levels& levels, RunFields& run)>;

    StreamedJson(Take take, Keep keep, IsRuns runs, TakeRun takeRun)
        : fTake(std::move(take)), fKeep(std::move(keep)), fIsRuns(std::move(runs)), fTakeRun(std::move(takeRun))
    {
    }

    Node& Result() { return fResult; }
    // Reads the JSON text of `bytes`, event by event, into this reader. The parser runs here, beside the events'
    // handlers, so that it calls them directly rather than through the handler's table. Throws what the parser
    // and the handlers throw.
    void Parse(FileBytes& bytes);

    bool null() override;
    bool boolean(bool v) override;
    bool number_integer(number_integer_t v) override;
    bool number_unsigned(number_unsigned_t v) override;
    bool number_float(number_float_t v, const string_t&) override;
    bool string(string_t& v) override;
    bool binary(binary_t&) override;  // JSON text holds none
    bool start_object(std::size_t) override;
    bool start_array(std::size_t) override;
    bool end_object() override;
    bool end_array() override;
    bool key(string_t& k) override;
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override;

    // Where the parser is, for messages: the object a value lies in and the keys to it.
    std::string Where() const;

private:
    // Overrides beyond this many are read as a value (whose keys are found by search, not one by one).
    static constexpr std::size_t kFewOverrides = 8;

    [[noreturn]] void Fail(const std::string& problem) const;
    // A key given twice in one object, named in the object that holds it (not under the key read before it).
    [[noreturn]] void RefuseRepeat(const std::string& key);

    bool Open(Node::Type type);

    // The overrides read as texts so far become a value, read on as any other (a key whose value is still to
    // come stays the level's key).
    void OverridesAsValue();

    bool Close();

    bool Put(Node value);

    Take fTake;
    Keep fKeep;
    IsRuns fIsRuns;
    TakeRun fTakeRun;
    Levels fLevels;
    Node fResult;
    RunFields fRun;
};

}  // namespace host::doc::jsonread
