#pragma once
// List files of the tools (one entry per line, CSV or TXT): UTF-16 when the file starts with a byte-order
// mark, UTF-8 otherwise. Lines end at CR and at LF; empty lines are dropped; the readers append to the
// caller's list and never clear it. A file that cannot be opened, is no regular file (a device, a pipe, a
// folder) or is larger than host::files::kMaxListFileBytes gives no lines.
//
// Decoding is strict: a malformed sequence (invalid, overlong or truncated UTF-8, an encoded surrogate, a
// value above U+10FFFF, a lone UTF-16 surrogate half, a UTF-16 unit cut off by the end of the file) becomes
// U+FFFD, each stray byte one, so that nothing the file holds is silently dropped and no malformed text
// reaches a document. UTF-16 surrogate pairs are combined; nothing is read past the end of the data.
#include <string_view>

#include "host/base/IDFile.h"
#include "host/base/K2Vector.h"
#include "host/base/WideString.h"

// Reads the file once and appends its non-empty lines, decoded by its byte-order mark.
void ReadTextFileLines(const IDFile& file, K2Vector<WideString>& lines);

// True when the file starts with FE FF or FF FE.
bool16 HasUtf16Bom(const IDFile& file);
// The lines of a UTF-16 file with a byte-order mark (nothing when the mark is missing).
void ReadUtf16Lines(const IDFile& file, K2Vector<WideString>& lines);
// The lines of a UTF-8 file; a leading EF BB BF is skipped.
void ReadUtf8Lines(const IDFile& file, K2Vector<WideString>& lines);

// The same over bytes already in memory.
void DecodeTextLines(std::string_view bytes, K2Vector<WideString>& lines);
void DecodeUtf16Lines(std::string_view bytes, K2Vector<WideString>& lines);
void DecodeUtf8Lines(std::string_view bytes, K2Vector<WideString>& lines);

// A NUL-terminated UTF-8 string as a WideString (null gives the empty string).
WideString Utf8ToWideString(const char* utf8);
