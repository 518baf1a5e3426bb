/*
 * Builds ruby text from Chinese characters and finds where the user's words occur.
 * LookupCharReading supplies the reading of a character to the run path, the single-character path
 * and CharReadingTexts, which keeps short results in pages for reuse. Runs and single characters
 * apply different keep rules outside the reading block, so the same options can give different
 * text. StoryCharacterReader serves story characters from a held block. For words,
 * ApplyRubyWordMap collects ranges and LookupWordReading gives the reading of one range.
 */
#include "tools/chinese/RubyReadings.h"

#include <algorithm>

#include "common/FindEngine.h"
#include "common/TextHelpers.h"
#include "dictionary/IGlossbankData.h"
#include "host/base/UnicodeClass.h"
#include "host/document/ITextModel.h"

bool IsReadingCharacter(UTF32TextChar c)
{
    return c.GetValue() >= kGlossbankFirstChar && c.GetValue() <= kGlossbankLastChar;
}

WideString LookupCharReading(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary,
                             const UTF32TextChar& c, int16 form)
{
    // An entry in the user's map wins even when its reading is empty. It is looked for before the
    // dictionary is tested, so the user's readings work with a null dictionary too.
    if (const RubyCharMap* chars = dictionaries.CharMap()) {
        auto it = chars->find(static_cast<int32>(c.GetValue()));
        if (it != chars->end()) return it->second;
    }
    if (!dictionary) return {};
    switch (form) {
    case kRubyPinyin: return dictionary->GetPinyin(c);
    case kRubyPinyinCapitalized: return dictionary->GetPinyinCapitalized(c);
    case kRubyPinyinUpper: return dictionary->GetPinyinUpper(c);
    case kRubyZhuyin: return dictionary->GetZhuyin(c);
    default: return {};
    }
}

// The order of the tests is the rule: with letters and numbers both on, '7' is dropped, because
// the letters test returns before numbers are looked at.
bool RunKeepsCharacter(UTF32TextChar c, const RubyKeepOptions& keep)
{
    if (keep.letters) return UnicodeClass::IsLetter(c);
    if (keep.numbers) return UnicodeClass::IsAnyNumber(c);
    if (keep.punctuation) return UnicodeClass::IsPunctuation(c);
    return false;
}

bool CharacterKeepsCharacter(UTF32TextChar c, const RubyKeepOptions& keep)
{
    return (keep.letters && UnicodeClass::IsLetter(c)) || (keep.numbers && UnicodeClass::IsAnyNumber(c)) ||
           (keep.punctuation && UnicodeClass::IsPunctuation(c));
}

WideString RangeReadingText(const RubyDictionaries& dictionaries, const ITextModel* story, const TextRangeRecord& range,
                            int16 form, const IGlossbankData* dictionary, const RubyKeepOptions& keep)
{
    const WideString text = GetTextOfRangeData(story, &range);
    WideString ruby;
    bool first = true;
    for (UTF32TextChar c : text) {
        if (!first) ruby.Append(UTF32TextChar(' '));
        first = false;
        if (IsReadingCharacter(c)) {
            ruby.Append(LookupCharReading(dictionaries, dictionary, c, form));
        } else {
            // A character no option keeps holds its place, so that every item stays at its character.
            ruby.Append(RunKeepsCharacter(c, keep) ? c : UTF32TextChar(0));
        }
    }
    return ruby;
}

namespace {
// The character text of a character without a reading: itself when the character rule keeps it, else nothing.
WideString KeptCharacterText(UTF32TextChar c, const RubyKeepOptions& keep)
{
    WideString text;
    if (CharacterKeepsCharacter(c, keep)) text.Append(c);
    return text;
}

// How many characters the reader fetches at a time.
constexpr int32 kReaderBlock = 1024;
}  // namespace

// Unlike a run of one character, a character that is not kept gives empty text instead of U+0000,
// and '7' stays when letters and numbers are both on.
WideString CharReadingAt(const RubyDictionaries& dictionaries, const ITextModel* story, int32 index, int16 form,
                         const IGlossbankData* dictionary, const RubyKeepOptions& keep)
{
    const UTF32TextChar c = *TextIterator(story, index);
    if (IsReadingCharacter(c)) return LookupCharReading(dictionaries, dictionary, c, form);
    return KeptCharacterText(c, keep);
}

CharReadingTexts::CharReadingTexts(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary, int16 form,
                                   const RubyKeepOptions& keep)
    : fDictionaries(dictionaries), fDictionary(dictionary), fForm(form), fKeep(keep)
{
}

const WideString& CharReadingTexts::LookUp(UTF32TextChar c)
{
    if (!IsReadingCharacter(c)) {
        fText = KeptCharacterText(c, fKeep);
        return fText;
    }
    const std::uint32_t at = c.GetValue() - kGlossbankFirstChar;
    // The table gets its full size at the first reading character: 0x9FA5 - 0x4E00 is 20901, and
    // 20901 / 256 + 1 gives 82 pages. U+9FA5 itself lands in page 81, slot 165.
    if (fPages.empty()) fPages.resize((kGlossbankLastChar - kGlossbankFirstChar) / kPage + 1);
    std::unique_ptr<Kept[]>& page = fPages[at / kPage];
    if (!page) page = std::make_unique<Kept[]>(kPage);
    fText = LookupCharReading(fDictionaries, fDictionary, c, fForm);
    Kept& kept = page[at % kPage];
    const std::u16string& units = fText.UTF16();
    // A reading of up to 7 units fits its slot. The mark for a longer one is greater than kUnits,
    // so Of rejects the slot and comes back here.
    if (units.size() <= Kept::kUnits) {
        kept.size = static_cast<std::uint8_t>(units.size());
        std::copy(units.begin(), units.end(), kept.units);
    } else {
        kept.size = Kept::kLonger;
    }
    return fText;
}

UTF32TextChar StoryCharacterReader::Fetch(int32 index)
{
    fStart = index;
    fCount = 0;
    fBlock = index >= 0 && fStory ? fStory->GetText(index, kReaderBlock) : WideString();
    // The block's characters are read up to the first unit that need not be the story's character as it stands
    // (a surrogate is half of a character beyond U+FFFF; U+FFFD may stand for a value UTF-16 cannot hold); that
    // character is read alone.
    const std::u16string& units = fBlock.UTF16();
    // The cast makes the subtraction wrap at 16 bits, so one comparison covers 0xD800 to 0xDFFF:
    // 'A' (0x41) becomes 0x2841 and fails it.
    const auto alone = [](char16_t unit) { return (static_cast<char16_t>(unit - 0xD800) < 0x800) | (unit == 0xFFFD); };
    // One pass without an early exit (the compiler runs it over many units at a time) tells whether to look.
    unsigned any = 0;
    for (const char16_t unit : units) any |= static_cast<unsigned>(alone(unit));
    // At can index the block directly because the counted units are one character each. With a
    // surrogate at unit 10, fCount is 10; asking for the next character fetches again, meets the
    // surrogate first and leaves fCount at 0.
    fCount = static_cast<std::uint32_t>(any ? std::find_if(units.begin(), units.end(), alone) - units.begin() : units.size());
    return fCount == 0 ? *TextIterator(fStory, index) : UTF32TextChar(units[0]);
}

void ApplyRubyWordMap(const RubyDictionaries& dictionaries, ITextModel* story, const TextRangeRecord& range,
                      TextRangeList& hits, const UIDRef& paragraphFilter, const UIDRef& characterFilter)
{
    const RubyWordMap* words = dictionaries.WordMap();
    if (!words) return;
    // Hits come grouped by key, not sorted by position in the text. The options are reset before
    // each search so that an earlier one cannot influence it, and once more after the last.
    for (auto it = words->rbegin(); it != words->rend(); ++it) {
        ResetFindChangeOptions();
        FindAllText(hits, it->first, story, &range, &paragraphFilter, &characterFilter, kFalse, kTrue, kTrue, kTrue, kTrue,
                    kFalse, kFalse, kTrue, kFalse, kTrue);
    }
    ResetFindChangeOptions();
}

WideString LookupWordReading(const RubyDictionaries& dictionaries, const ITextModel* story, const TextRangeRecord& range)
{
    const RubyWordMap* words = dictionaries.WordMap();
    if (!words) return {};
    auto it = words->find(GetTextOfRangeData(story, &range));
    return it == words->end() ? WideString() : it->second;
}

void SplitAtWhiteSpace(const WideString& text, K2Vector<WideString>& items)
{
    WideString item;
    for (UTF32TextChar c : text) {
        if (!UnicodeClass::IsWhiteSpace(c)) {
            item.Append(c);
            continue;
        }
        // Empty items are not stored, so leading or repeated white space adds nothing: " ni  hao"
        // gives "ni" and "hao", the latter stored after the loop.
        if (!item.IsEmpty()) items.push_back(item);
        item.Clear();
    }
    if (!item.IsEmpty()) items.push_back(item);
}
