#include "common/TextFiles.h"

#include <string>

#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/files/UserFile.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The whole file, read through the host's file stream; false when it cannot be opened, is not a regular file
// or is larger than a list may be.
bool ReadWholeFile(const IDFile& file, std::string& bytes)
{
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file));
    if (!stream || stream->Size() > host::files::kMaxListFileBytes) return false;
    bytes.assign(static_cast<std::size_t>(stream->Size()), '\0');
    const std::size_t got = stream->XferByte(reinterpret_cast<uint8*>(bytes.data()), bytes.size());
    bytes.resize(got);
    stream->Close();
    return true;
}

// Collects characters into lines: CR and LF end a line, empty lines are dropped.
class LineAssembler {
public:
    explicit LineAssembler(K2Vector<WideString>& lines) : fLines(lines) {}
    ~LineAssembler() { Flush(); }
    LineAssembler(const LineAssembler&) = delete;
    LineAssembler& operator=(const LineAssembler&) = delete;

    void Put(char32_t ch)
    {
        if (ch == U'\r' || ch == U'\n') {
            Flush();
        } else {
            fCurrent.push_back(ch);
        }
    }

private:
    void Flush()
    {
        if (fCurrent.empty()) return;
        fLines.push_back(WideString(std::u32string_view(fCurrent)));
        fCurrent.clear();
    }

    K2Vector<WideString>& fLines;
    std::u32string fCurrent;
};

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

bool IsUtf16Mark(std::string_view bytes) { return StartsWith(bytes, "\xFE\xFF") || StartsWith(bytes, "\xFF\xFE"); }

}  // namespace

void DecodeUtf16Lines(std::string_view bytes, K2Vector<WideString>& lines)
{
    if (!IsUtf16Mark(bytes)) return;
    const bool bigEndian = static_cast<unsigned char>(bytes[0]) == 0xFE;
    auto unitAt = [&](std::size_t i) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (char32_t(b0) << 8 | b1) : (char32_t(b1) << 8 | b0);
    };
    LineAssembler out(lines);
    std::size_t i = 2;
    while (i + 1 < bytes.size()) {
        const char32_t unit = unitAt(i);
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 < bytes.size()) {
                const char32_t next = unitAt(i);
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    out.Put(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            out.Put(kReplacement);  // a high half without its low half
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out.Put(kReplacement);  // a low half on its own
        } else {
            out.Put(unit);
        }
    }
    if (i < bytes.size()) out.Put(kReplacement);  // one byte of a unit cut off by the end of the file
}

void DecodeUtf8Lines(std::string_view bytes, K2Vector<WideString>& lines)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    LineAssembler out(lines);
    for (char32_t ch : host::unicode::DecodeUTF8(bytes)) out.Put(ch);
}

void DecodeTextLines(std::string_view bytes, K2Vector<WideString>& lines)
{
    if (IsUtf16Mark(bytes)) {
        DecodeUtf16Lines(bytes, lines);
    } else {
        DecodeUtf8Lines(bytes, lines);
    }
}

void ReadTextFileLines(const IDFile& file, K2Vector<WideString>& lines)
{
    std::string bytes;
    if (ReadWholeFile(file, bytes)) DecodeTextLines(bytes, lines);
}

bool16 HasUtf16Bom(const IDFile& file)
{
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file));
    if (!stream || stream->Size() > host::files::kMaxListFileBytes) return kFalse;
    uint8 mark[2] = {0, 0};
    const std::size_t got = stream->XferByte(mark, sizeof mark);
    stream->Close();
    return got == 2 && IsUtf16Mark(std::string_view(reinterpret_cast<const char*>(mark), 2)) ? kTrue : kFalse;
}

void ReadUtf16Lines(const IDFile& file, K2Vector<WideString>& lines)
{
    std::string bytes;
    if (ReadWholeFile(file, bytes)) DecodeUtf16Lines(bytes, lines);
}

void ReadUtf8Lines(const IDFile& file, K2Vector<WideString>& lines)
{
    std::string bytes;
    if (ReadWholeFile(file, bytes)) DecodeUtf8Lines(bytes, lines);
}

WideString Utf8ToWideString(const char* utf8) { return WideString(std::string_view(utf8 ? utf8 : "")); }
