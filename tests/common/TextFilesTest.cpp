// Reading list files: encodings, line ends, byte-order marks and damaged input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TextFiles.h"
#include "host/files/UserFile.h"
#include "tests/support/HostileFiles.h"

namespace {

using Lines = std::vector<std::u32string>;

Lines ToLines(const K2Vector<WideString>& list)
{
    Lines out;
    for (const WideString& line : list) out.push_back(line.GetUTF32());
    return out;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

TEST(TextFileDecoding, DecodesEachEncodingLineEndAndDamage)
{
    using namespace std::string_literals;
    const DecodeCase cases[] = {
        // UTF-8 and line assembly.
        {"no final line end", "abc", {U"abc"}},
        {"CR LF and blank lines", "a\r\n\r\nb\n\n", {U"a", U"b"}},
        {"CR alone", "a\rb\r", {U"a", U"b"}},
        {"blanks are a line", "  \n", {U"  "}},
        {"empty file", "", {}},
        {"mark skipped", "\xEF\xBB\xBF" "ab", {U"ab"}},
        {"mark later is a character", "a\n\xEF\xBB\xBF" "b", {U"a", U"\uFEFFb"}},
        {"multi-byte", "\xE4\xB8\xAD\xF0\xA0\x80\x80", {U"\u4E2D\U00020000"}},
        {"stray byte", "a\xFF" "b", {U"a\uFFFDb"}},
        {"stray continuation", "a\x80" "b", {U"a\uFFFDb"}},
        {"overlong CR ends no line", "a\xC0\x8D" "b", {U"a\uFFFD\uFFFDb"}},
        {"overlong three-byte", "\xE0\x80\x8D", {U"\uFFFD"}},
        {"encoded surrogate", "\xED\xA0\x80" "x", {U"\uFFFDx"}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {U"\uFFFD"}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", {U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"}},
        {"cut at the end", "ab\xE4\xB8", {U"ab\uFFFD"}},
        {"cut before a line end", "\xE4\xB8\nx", {U"\uFFFD", U"x"}},
        {"NUL is a character", "a\0b"s, {std::u32string(U"a\0b", 3)}},
        // UTF-16.
        {"LE CR LF", "\xFF\xFE" "a\0\r\0\n\0b\0"s, {U"a", U"b"}},
        {"BE", "\xFE\xFF\0a\0\n\x4E\x2D"s, {U"a", U"\u4E2D"}},
        {"LE pair combined", "\xFF\xFE\x40\xD8\x00\xDC"s, {U"\U00020000"}},
        {"BE pair combined", "\xFE\xFF\xD8\x40\xDC\x00"s, {U"\U00020000"}},
        {"high half at the end", "\xFF\xFE" "a\0\x3D\xD8"s, {U"a\uFFFD"}},
        {"high half before a letter", "\xFF\xFE\x3D\xD8" "a\0"s, {U"\uFFFDa"}},
        {"low half alone", "\xFF\xFE\x00\xDC" "a\0"s, {U"\uFFFDa"}},
        {"odd final byte", "\xFF\xFE" "a\0b"s, {U"a\uFFFD"}},
        {"mark only", "\xFE\xFF", {}},
        {"mark inside is a character", "\xFF\xFE\xFF\xFE" "a\0"s, {U"\uFEFFa"}},
        {"NUL unit is a character", "\xFF\xFE\0\0a\0"s, {std::u32string(U"\0a", 2)}},
        {"mark not at the start: UTF-8", " \xFF\xFE", {U" \uFFFD\uFFFD"}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        K2Vector<WideString> lines;
        DecodeTextLines(c.bytes, lines);
        EXPECT_EQ(ToLines(lines), c.expected);
    }
}

TEST(TextFileDecoding, AppendsWithoutClearingTheList)
{
    K2Vector<WideString> lines{WideString("kept")};
    DecodeTextLines("x\ny", lines);
    EXPECT_EQ(ToLines(lines), (Lines{U"kept", U"x", U"y"}));
}

TEST(TextFileDecoding, Utf8ToWideStringDecodesStrictly)
{
    EXPECT_EQ(Utf8ToWideString("\xE4\xB8\xAD").GetUTF32(), U"\u4E2D");
    EXPECT_EQ(Utf8ToWideString("a\xE4\xB8").GetUTF32(), U"a\uFFFD");
    EXPECT_TRUE(Utf8ToWideString(nullptr).IsEmpty());
}

std::filesystem::path Fixture(const char* name)
{
    return std::filesystem::path(GALLEY_SOURCE_DIR) / "tests/fixtures/text" / name;
}

TEST(TextFiles, ReadsFixturesWrittenByOtherTools)
{
    const Lines expected{U"中文\t中國", U"ruby \U00020000 text", U"  spaced  ", U"last"};
    for (const char* name : {"list-utf8-lf.txt", "list-utf8-bom-crlf.csv", "list-utf16le.txt", "list-utf16be-cr.csv"}) {
        SCOPED_TRACE(name);
        const IDFile file(Fixture(name));
        ASSERT_TRUE(file.Exists());
        K2Vector<WideString> lines;
        ReadTextFileLines(file, lines);
        EXPECT_EQ(ToLines(lines), expected);
    }
}

TEST(TextFiles, ReadsDamagedFixturesWithReplacementCharacters)
{
    K2Vector<WideString> utf8;
    ReadTextFileLines(IDFile(Fixture("damaged-utf8.txt")), utf8);
    EXPECT_EQ(ToLines(utf8), (Lines{U"好\uFFFD", U"a\uFFFD\uFFFDb", U"\uFFFD", U"end\uFFFD"}));

    K2Vector<WideString> utf16;
    ReadTextFileLines(IDFile(Fixture("damaged-utf16le.txt")), utf16);
    EXPECT_EQ(ToLines(utf16), (Lines{U"x\uFFFDy", U"\uFFFD"}));
}

TEST(TextFiles, SeparateReadersAgreeWithTheMark)
{
    const IDFile utf16(Fixture("list-utf16le.txt"));
    const IDFile utf8(Fixture("list-utf8-bom-crlf.csv"));
    EXPECT_EQ(HasUtf16Bom(utf16), kTrue);
    EXPECT_EQ(HasUtf16Bom(utf8), kFalse);

    K2Vector<WideString> fromUtf16, fromUtf8, wrongReader;
    ReadUtf16Lines(utf16, fromUtf16);
    ReadUtf8Lines(utf8, fromUtf8);
    ReadUtf16Lines(utf8, wrongReader);  // no mark: the UTF-16 reader reads nothing
    EXPECT_EQ(ToLines(fromUtf16), ToLines(fromUtf8));
    EXPECT_EQ(fromUtf16.size(), 4u);
    EXPECT_TRUE(wrongReader.empty());
}

TEST(TextFiles, MissingFileGivesNoLines)
{
    const IDFile missing(Fixture("no-such-file.txt"));
    K2Vector<WideString> lines{WideString("kept")};
    ReadTextFileLines(missing, lines);
    EXPECT_EQ(HasUtf16Bom(missing), kFalse);
    EXPECT_EQ(ToLines(lines), (Lines{U"kept"}));
}

TEST(TextFiles, DevicesPipesFoldersAndOversizedFilesGiveNoLines)
{
    const auto folder = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "text-files" / "hostile";
    for (const auto& [what, path] : galley::test::MakeHostileFiles(folder, host::files::kMaxListFileBytes + 1, "\xFF\xFEl\0i\0n\0e\0\n\0")) {
        SCOPED_TRACE(what);
        const IDFile file(path);
        K2Vector<WideString> lines{WideString("kept")};
        ReadTextFileLines(file, lines);
        ReadUtf8Lines(file, lines);
        ReadUtf16Lines(file, lines);
        EXPECT_EQ(HasUtf16Bom(file), kFalse);
        EXPECT_EQ(ToLines(lines), (Lines{U"kept"}));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
