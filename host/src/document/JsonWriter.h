#pragma once
// JSON text written as its values are met, without a tree of values: the document file and the dump. It writes
// what the JSON library prints for the same values (compact, or indented one space a level), so that files and
// dumps stay the same byte for byte; keys go out in the order they are given. Nothing it holds takes memory to
// be freed, so that running out of memory while it writes unwinds cleanly.
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host::doc {

class JsonWriter {
public:
    enum class Layout { Compact, Indented };
    // What becomes of text that is not UTF-8 and of numbers that are not finite: refused (a document file, which
    // could not be read again), or shown as the JSON library shows them, as U+FFFD and null (the dump).
    enum class Damage { Refuse, Show };
    // A value refused, with the keys that lead to it from the place last marked (": \"name\"").
    struct Refused : std::runtime_error {
        Refused(bool isText, std::string leadingKeys)
            : std::runtime_error(isText ? "text that is not valid UTF-8" : "a number that is not finite"), text(isText),
              keys(std::move(leadingKeys))
        {
        }
        bool text;  // text that is not UTF-8; otherwise a number that is not finite
        std::string keys;
    };

    // Writes into `out`; with a `sink`, hands what it holds on to it a chunk at a time (and the rest on Flush).
    // `depth` is the nesting the first value is written at (for a piece written apart and put in place later).
    JsonWriter(std::string& out, std::ostream* sink, Layout layout, Damage damage, int depth = 0);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value of the object being written.
    JsonWriter& Key(std::string_view key);
    void Int(std::int64_t v);
    void Unsigned(std::uint64_t v);
    void Real(double v);
    void Bool(bool v);
    void String(std::string_view text);
    // A value written before by a writer of the same layout at the same depth.
    void Written(std::string_view json);
    // JSON text appended as it stands, where the caller keeps the whole well formed.
    void Raw(std::string_view json);
    // Errors name the keys from the value written next on.
    void MarkPlace() { fMark = fDepth; }
    // The nesting the next value is written at.
    int Depth() const { return fBase + fDepth; }
    // Hands everything written so far to the sink.
    void Flush();

    // Text as the JSON library writes it in a string (the quotes included), appended to `out`; false (nothing
    // appended) for text that is not UTF-8.
    static bool AppendQuoted(std::string& out, std::string_view text);

private:
    struct Level {
        bool array = false;
        std::size_t count = 0;
        std::string key;  // an object's key being written, for errors
    };
    void BeforeValue();
    void Open(bool array, char bracket);
    void Close(char bracket);
    void NewLine(int depth);
    [[noreturn]] void Refuse(bool text) const;

    std::string& fOut;
    std::ostream* fSink;
    bool fIndented;
    bool fRefuse;
    int fDepth = 0;      // levels open
    int fBase = 0;       // indentation of the first value
    int fMark = 0;
    std::vector<Level> fLevels;  // kept as they grow: a key's room is taken once
};

}  // namespace host::doc
