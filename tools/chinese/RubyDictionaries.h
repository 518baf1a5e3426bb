#pragma once
// The ruby panel's two user dictionaries, filled from dictionary files: the ruby character map (one code
// point → its reading, used in every ruby form) and the ruby word map (a word of two or more characters →
// its reading, one white-space separated item per character when it is meant for per-character ruby).
// Both are absent until the first import and count as empty while absent.
#include <map>
#include <memory>

#include "host/base/WideString.h"

using RubyCharMap = std::map<int32, WideString>;
using RubyWordMap = std::map<WideString, WideString>;

class RubyDictionaries {
public:
    // Null while absent.
    const RubyCharMap* CharMap() const { return fChars.get(); }
    const RubyWordMap* WordMap() const { return fWords.get(); }

    // Makes whichever map is absent (empty).
    void EnsureCreated();
    // Frees both maps; they are absent again.
    void Clear();
    // One line of a dictionary file: key, TAB, reading (further TAB-separated items are ignored). A key of
    // one character makes a character entry, a longer key a word entry; key and reading are kept as
    // written and replace an earlier reading of the key. Lines without a TAB, with an empty key or an
    // empty reading are passed over. True when the line made an entry. The maps must exist.
    bool AddLine(const WideString& line);
    // Every entry, character entries first in ascending code point, then word entries in map order, each as
    // key, TAB, reading, CR.
    WideString DisplayText() const;

private:
    std::unique_ptr<RubyCharMap> fChars;
    std::unique_ptr<RubyWordMap> fWords;
};

// The n-th item (from 1) of `text` split at `delimiter`; empty when there are fewer items.
WideString GetItem(const WideString& text, UTF32TextChar delimiter, int32 n);
