#pragma once
// Streams: the same Xfer calls read or write, depending on the direction of the stream. Numbers are stored
// little-endian. Reading past the end sets the stream's state to kStreamStateEOF and yields zeros; a stream
// that failed stays failed.
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMReal.h"
#include "host/core/HostIDs.h"
#include "host/core/IPMUnknown.h"

class PMString;
class WideString;

enum StreamState { kStreamStateGood = 0, kStreamStateEOF = 1, kStreamStateFailure = 2 };

class IPMStream : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPMSTREAM;

    virtual bool16 IsReading() const = 0;
    virtual bool16 IsWriting() const = 0;
    virtual StreamState GetStreamState() const = 0;
    virtual void SetStreamState(StreamState state) = 0;

    // Reads or writes `count` raw bytes; returns the number transferred.
    virtual std::size_t XferByte(uint8* bytes, std::size_t count) = 0;
    // Current position and size in bytes (size: what a reading stream holds; what was written so far).
    virtual std::uint64_t Tell() const = 0;
    virtual std::uint64_t Size() const = 0;
    // Bytes left to read (0 for a writing stream).
    std::uint64_t Remaining() const { return IsReading() && Tell() < Size() ? Size() - Tell() : 0; }
    virtual void Seek(std::uint64_t position) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;

    uint8 XferByte(uint8& v);
    bool16 XferBool(bool16& v);
    bool XferBool(bool& v);
    int16 XferInt16(int16& v);
    int32 XferInt32(int32& v);
    uint32 XferInt32(uint32& v);
    int64 XferInt64(int64& v);
    double XferReal(double& v);
    PMReal XferReal(PMReal& v);
    // Ids of any name space.
    template <class Tag>
    IDType<Tag> XferID(IDType<Tag>& id)
    {
        uint32 raw = id.Get();
        XferInt32(raw);
        if (IsReading()) id = IDType<Tag>(raw);
        return id;
    }
    // Strings are a 32-bit byte or unit count followed by the text; a count larger than what the stream still
    // holds fails the stream and yields an empty string.
    void XferString(std::string& utf8);
    void XferString(PMString& text);
    void XferString(WideString& text);
};

// Streams of the host. Each returned stream carries one reference.
namespace StreamUtil {
IPMStream* CreateMemoryStreamWrite();
IPMStream* CreatePointerStreamRead(const void* bytes, std::size_t size);
IPMStream* CreateFileStreamRead(const IDFile& file);   // null when the file cannot be opened
IPMStream* CreateFileStreamWrite(const IDFile& file);  // null when the file cannot be created
// The bytes written so far to a memory stream (empty for other streams).
std::vector<uint8> GetMemoryStreamBytes(IPMStream* stream);
}  // namespace StreamUtil
