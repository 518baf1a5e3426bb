#pragma once
// The readings ruby is made of: the reading of one Chinese character (the user's character map first, else
// the reading dictionary in the chosen ruby form), the ruby text of a run (one item per character, joined by
// single spaces) and of a single character, where the words of the user's word map occur, and their
// readings. Nothing here changes the document.
#include <cstdint>
#include <memory>
#include <vector>

#include "common/TextRangeRecord.h"
#include "dictionary/IGlossbankData.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "tools/chinese/RubyDictionaries.h"

class ITextModel;

// Ruby forms: the reading-form radios of the ruby panel.
enum RubyForm : int16 { kRubyPinyin = 0, kRubyPinyinCapitalized = 1, kRubyPinyinUpper = 2, kRubyZhuyin = 3 };

// Which characters outside the reading block a ruby text keeps (each flag 0 or 1).
struct RubyKeepOptions {
    int16 letters = 0;
    int16 numbers = 0;
    int16 punctuation = 0;
};

// The characters that have readings: U+4E00..U+9FA5.
bool IsReadingCharacter(UTF32TextChar c);
// The character map's reading of the code point, else the dictionary's in the form (empty for another form).
WideString LookupCharReading(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary,
                             const UTF32TextChar& c, int16 form);
// Run rule: the first keep option that is on (letters, numbers, punctuation) alone decides.
bool RunKeepsCharacter(UTF32TextChar c, const RubyKeepOptions& keep);
// Character rule: any keep option that is on and names a class holding the character keeps it.
bool CharacterKeepsCharacter(UTF32TextChar c, const RubyKeepOptions& keep);
// The ruby text of a run: for each character its reading, itself (kept by the run rule) or U+0000, joined
// by single spaces.
WideString RangeReadingText(const RubyDictionaries& dictionaries, const ITextModel* story, const TextRangeRecord& range,
                            int16 form, const IGlossbankData* dictionary, const RubyKeepOptions& keep);
// The ruby text of the character at `index`: its reading, itself (kept by the character rule) or nothing.
WideString CharReadingAt(const RubyDictionaries& dictionaries, const ITextModel* story, int32 index, int16 form,
                         const IGlossbankData* dictionary, const RubyKeepOptions& keep);
// The character texts of one ruby operation, as CharReadingAt gives them: the maps and the dictionary do not
// change while ruby is added, so each reading character is looked up once and its text handed out again.
class CharReadingTexts {
public:
    // The maps and the dictionary must outlive the object.
    CharReadingTexts(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary, int16 form,
                     const RubyKeepOptions& keep);
    // The ruby text of the character `c`; good until the next call.
    const WideString& Of(UTF32TextChar c)
    {
        const std::uint32_t at = c.GetValue() - kGlossbankFirstChar;
        if (at / kPage < fPages.size() && fPages[at / kPage]) {
            const Kept& kept = fPages[at / kPage][at % kPage];
            if (kept.size <= Kept::kUnits) {
                fText.SetUTF16(std::u16string_view(kept.units, kept.size));
                return fText;
            }
        }
        return LookUp(c);
    }
    // Starts reading where the text of `c` is kept, for a call of Of a few characters on: a text of characters
    // in no order reads its readings from all over the pages.
    void Prefetch(UTF32TextChar c) const
    {
        const std::uint32_t at = c.GetValue() - kGlossbankFirstChar;
        if (at / kPage < fPages.size() && fPages[at / kPage]) __builtin_prefetch(&fPages[at / kPage][at % kPage]);
    }

private:
    // The text of a reading character as it was looked up, when it is short (the dictionary's readings are).
    struct Kept {
        static constexpr std::uint8_t kUnits = 7;
        static constexpr std::uint8_t kNotYet = 0xff;
        static constexpr std::uint8_t kLonger = 0xfe;  // looked up each time
        std::uint8_t size = kNotYet;
        char16_t units[kUnits];
    };
    // The texts in pages made as their first character is met: small blocks, so that nothing large is taken
    // from the system and given back per story (which would leave the allocator holding more for what follows).
    static constexpr std::uint32_t kPage = 256;
    const WideString& LookUp(UTF32TextChar c);

    const RubyDictionaries& fDictionaries;
    const IGlossbankData* fDictionary;
    int16 fForm;
    RubyKeepOptions fKeep;
    std::vector<std::unique_ptr<Kept[]>> fPages;
    WideString fText;
};
// The characters of a story, each as TextIterator gives it (U+0000 outside the text), fetched a block of text at
// a time: cheapest read in text order. The text must not change while the reader is used.
class StoryCharacterReader {
public:
    explicit StoryCharacterReader(const ITextModel* story) : fStory(story) {}
    UTF32TextChar At(int32 index)
    {
        const std::uint32_t at = static_cast<std::uint32_t>(index) - static_cast<std::uint32_t>(fStart);
        return at < fCount ? UTF32TextChar(fBlock.UTF16()[at]) : Fetch(index);
    }
    // The character at `index` when it was fetched already (with those before it), else U+0000: reading on
    // without fetching.
    UTF32TextChar Fetched(int32 index) const
    {
        const std::uint32_t at = static_cast<std::uint32_t>(index) - static_cast<std::uint32_t>(fStart);
        return at < fCount ? UTF32TextChar(fBlock.UTF16()[at]) : UTF32TextChar(0);
    }

private:
    UTF32TextChar Fetch(int32 index);

    const ITextModel* fStory;
    int32 fStart = 0;
    std::uint32_t fCount = 0;  // the units of fBlock that are the characters from fStart on, one unit each
    WideString fBlock;
};
// Appends the places of the word map's keys inside the range (keys from the greatest to the smallest; per
// key in the find engine's order), found as literal text with the style filters (kInvalidUIDRef: none).
void ApplyRubyWordMap(const RubyDictionaries& dictionaries, ITextModel* story, const TextRangeRecord& range,
                      TextRangeList& hits, const UIDRef& paragraphFilter, const UIDRef& characterFilter);
// The word map's reading of the range's text; empty when the text is no key.
WideString LookupWordReading(const RubyDictionaries& dictionaries, const ITextModel* story, const TextRangeRecord& range);
// Appends the non-empty runs of characters between white space.
void SplitAtWhiteSpace(const WideString& text, K2Vector<WideString>& items);
