/*
 * Implements the streams behind IPMStream and the typed transfers built on them. Each typed
 * transfer ends in the virtual XferByte and asks the stream whether it reads or writes, so one
 * sequence of Xfer calls can both save and load a record. A stream's state is shared by all its
 * transfers: once it is no longer good, bytes stop moving, and the read streams fill the caller's
 * buffer with zeros. The StreamUtil factories hand out streams holding one reference, which the
 * caller must release; for a file being written, that release also commits it if Close has not
 * run.
 */
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "base/SafeWrite.h"
#include "host/base/IPMStream.h"
#include "host/base/PMString.h"
#include "host/base/WideString.h"
#include "host/files/UserFile.h"

namespace {

// A stream is a stand-alone object: it answers only IPMStream and IPMUnknown and frees itself with its
// last reference.
class StreamBase : public IPMStream {
public:
    IPMUnknown* QueryInterface(PMIID iid) const override
    {
        // The pointer returned carries a reference of its own, so the caller owes a Release for
        // it; a null answer adds none.
        if (iid != IID_IPMSTREAM && iid != IID_IUNKNOWN) return nullptr;
        AddRef();
        return const_cast<StreamBase*>(this);
    }
    void AddRef() const override { ++fRefs; }
    void Release() const override
    {
        // The count is atomic, so only one thread sees it reach zero. Deleting through the virtual
        // destructor runs the derived class's cleanup, which for a file being written includes
        // Close.
        if (--fRefs == 0) delete this;
    }
    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = state; }
    void Flush() override {}
    void Close() override {}
    virtual ~StreamBase() = default;

protected:
    mutable std::atomic<int> fRefs{1};
    StreamState fState = kStreamStateGood;
};

// Writes at the position, over bytes already there, and grows when the end is passed. A seek alone
// changes no size: with 4 bytes held, Seek(6) and a write of 2 give 8 bytes, those at 4 and 5
// being zero.
class MemoryWriteStream final : public StreamBase {
public:
    bool16 IsReading() const override { return kFalse; }
    bool16 IsWriting() const override { return kTrue; }
    std::size_t XferByte(uint8* bytes, std::size_t count) override
    {
        if (fState != kStreamStateGood) return 0;
        if (fPosition + count > fBytes.size()) fBytes.resize(fPosition + count);
        if (count) std::memcpy(fBytes.data() + fPosition, bytes, count);
        fPosition += count;
        return count;
    }
    std::uint64_t Tell() const override { return fPosition; }
    std::uint64_t Size() const override { return fBytes.size(); }
    void Seek(std::uint64_t position) override { fPosition = static_cast<std::size_t>(position); }
    const std::vector<uint8>& Bytes() const { return fBytes; }

private:
    std::vector<uint8> fBytes;
    std::size_t fPosition = 0;
};

// Copies the bytes when constructed, so the caller's memory may go away while the stream lives.
class PointerReadStream final : public StreamBase {
public:
    PointerReadStream(const void* bytes, std::size_t size)
        : fBytes(static_cast<const uint8*>(bytes), static_cast<const uint8*>(bytes) + size)
    {
    }
    bool16 IsReading() const override { return kTrue; }
    bool16 IsWriting() const override { return kFalse; }
    std::size_t XferByte(uint8* bytes, std::size_t count) override
    {
        if (fState != kStreamStateGood) {
            std::memset(bytes, 0, count);
            return 0;
        }
        // A position past the end counts as nothing available instead of wrapping the unsigned
        // subtraction. With 10 bytes, position 8 and a count of 4, 2 bytes are copied, 2 are
        // zeroed and the state becomes EOF. A read that stops exactly at the end leaves the state
        // good.
        const std::size_t available = fPosition < fBytes.size() ? fBytes.size() - fPosition : 0;
        const std::size_t taken = count < available ? count : available;
        if (taken) std::memcpy(bytes, fBytes.data() + fPosition, taken);
        if (taken < count) {
            std::memset(bytes + taken, 0, count - taken);
            fState = kStreamStateEOF;
        }
        fPosition += taken;
        return taken;
    }
    std::uint64_t Tell() const override { return fPosition; }
    std::uint64_t Size() const override { return fBytes.size(); }
    // Seeking back does not clear EOF; the state must be set to good again before bytes are
    // delivered.
    void Seek(std::uint64_t position) override { fPosition = static_cast<std::size_t>(position); }

private:
    std::vector<uint8> fBytes;
    std::size_t fPosition = 0;
};

// Reads a regular file as it is asked for; its size is known before anything is read, so that a reader can
// refuse a file that is too large without reading it.
class FileReadStream final : public StreamBase {
public:
    explicit FileReadStream(std::unique_ptr<host::files::UserFile> file) : fFile(std::move(file)) {}
    bool16 IsReading() const override { return kTrue; }
    bool16 IsWriting() const override { return kFalse; }
    std::size_t XferByte(uint8* bytes, std::size_t count) override
    {
        std::size_t taken = 0;
        if (fState == kStreamStateGood) {
            try {
                taken = fFile->Read(bytes, count);
            } catch (const host::files::ReadError&) {
                // The read threw before `taken` was assigned, so it is still 0 and the whole
                // buffer is zeroed below; the failure is then kept, not turned into EOF.
                fState = kStreamStateFailure;
            }
        }
        if (taken < count) {
            std::memset(bytes + taken, 0, count - taken);
            if (fState == kStreamStateGood) fState = kStreamStateEOF;
        }
        fPosition += taken;
        return taken;
    }
    std::uint64_t Tell() const override { return fPosition; }
    std::uint64_t Size() const override { return fFile->Size(); }
    void Seek(std::uint64_t position) override
    {
        try {
            fFile->Seek(position);
            fPosition = position;
        } catch (const host::files::ReadError&) {
            fState = kStreamStateFailure;
        }
    }

private:
    std::unique_ptr<host::files::UserFile> fFile;
    std::uint64_t fPosition = 0;
};

// Written beside the file and put in its place when the stream is closed (or released) in a good state, so
// that a failed or abandoned write leaves the file that was there as it was.
class FileWriteStream final : public StreamBase {
public:
    explicit FileWriteStream(const std::filesystem::path& path)
    {
        try {
            fWriter = std::make_unique<host::files::SafeFileWriter>(path);
        } catch (const host::files::WriteError&) {
        }
    }
    // A caller that only releases the stream cannot learn whether the commit worked; calling Close
    // first and reading the state tells it.
    ~FileWriteStream() override { Close(); }
    bool IsOpen() const { return fWriter != nullptr; }
    bool16 IsReading() const override { return kFalse; }
    bool16 IsWriting() const override { return kTrue; }
    std::size_t XferByte(uint8* bytes, std::size_t count) override
    {
        if (fState != kStreamStateGood || !fWriter) return 0;
        std::ostream& out = fWriter->Stream();
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        // The writer buffers, so success here means the bytes were accepted, not that they reached
        // the disk; a later write or the commit may still fail.
        if (!out) {
            fState = kStreamStateFailure;
            return 0;
        }
        fPosition += count;
        // The size is the furthest end written: after 100 bytes, Seek(20) and 4 more, Tell gives
        // 24 and Size still 100.
        if (fPosition > fSize) fSize = fPosition;
        return count;
    }
    std::uint64_t Tell() const override { return fPosition; }
    std::uint64_t Size() const override { return fSize; }
    void Seek(std::uint64_t position) override
    {
        if (!fWriter) return;
        fWriter->Stream().seekp(static_cast<std::streamoff>(position));
        fPosition = position;
    }
    void Flush() override
    {
        // Moves buffered bytes on to the new file only; the target is unchanged until Close.
        if (fWriter) fWriter->Stream().flush();
    }
    void Close() override
    {
        if (!fWriter) return;
        // Taking the writer out makes a second Close, such as the destructor's, do nothing, and
        // destroys the writer on every way out, which discards what was not committed.
        auto writer = std::move(fWriter);
        if (fState != kStreamStateGood) return;  // the old file stays
        try {
            writer->Commit();
        } catch (const host::files::WriteError&) {
            fState = kStreamStateFailure;
        }
    }

private:
    std::unique_ptr<host::files::SafeFileWriter> fWriter;
    std::uint64_t fPosition = 0;
    std::uint64_t fSize = 0;
};

}  // namespace

uint8 IPMStream::XferByte(uint8& v)
{
    XferByte(&v, 1);
    return v;
}

bool16 IPMStream::XferBool(bool16& v)
{
    // Stored as one byte, 0 or 1; when reading, any nonzero byte counts as true.
    uint8 b = v ? 1 : 0;
    XferByte(&b, 1);
    if (IsReading()) v = b ? kTrue : kFalse;
    return v;
}

bool IPMStream::XferBool(bool& v)
{
    uint8 b = v ? 1 : 0;
    XferByte(&b, 1);
    if (IsReading()) v = b != 0;
    return v;
}

namespace {
// Fixes the byte order whatever the machine's own: the int32 -2 is written as FE FF FF FF.
// Shifting is done on the unsigned type, so no sign bits are smeared in.
template <class T>
void XferLittleEndian(IPMStream& s, T& value)
{
    using U = std::make_unsigned_t<T>;
    uint8 bytes[sizeof(T)];
    if (s.IsWriting()) {
        U u = static_cast<U>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8>(u >> (8 * i));
        s.XferByte(bytes, sizeof(T));
    } else {
        s.XferByte(bytes, sizeof(T));
        U u = 0;
        // Each byte is widened to U before its shift, since shifting a plain int by 32 or more
        // would be undefined for the 64-bit types.
        for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(bytes[i]) << (8 * i)));
        value = static_cast<T>(u);
    }
}
}  // namespace

int16 IPMStream::XferInt16(int16& v)
{
    XferLittleEndian(*this, v);
    return v;
}
int32 IPMStream::XferInt32(int32& v)
{
    XferLittleEndian(*this, v);
    return v;
}
uint32 IPMStream::XferInt32(uint32& v)
{
    XferLittleEndian(*this, v);
    return v;
}
int64 IPMStream::XferInt64(int64& v)
{
    XferLittleEndian(*this, v);
    return v;
}

double IPMStream::XferReal(double& v)
{
    // The bit pattern travels as an integer, so negative zero and NaNs survive unchanged; 1.0 is
    // written as six zero bytes, then F0 3F.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    auto signedBits = static_cast<int64>(bits);
    XferInt64(signedBits);
    if (IsReading()) {
        bits = static_cast<std::uint64_t>(signedBits);
        std::memcpy(&v, &bits, sizeof bits);
    }
    return v;
}

PMReal IPMStream::XferReal(PMReal& v)
{
    double d = ToDouble(v);
    XferReal(d);
    if (IsReading()) v = d;
    return v;
}

// A 32-bit byte count, then the UTF-8 bytes with no terminator: "abc" takes 7 bytes.
void IPMStream::XferString(std::string& utf8)
{
    uint32 length = static_cast<uint32>(utf8.size());
    XferInt32(length);
    if (IsWriting()) {
        XferByte(reinterpret_cast<uint8*>(utf8.data()), utf8.size());
        return;
    }
    // Checked before allocating, so a damaged count cannot demand gigabytes. The state matters
    // too: a count cut short is padded with zeros and could pass for a valid length.
    if (GetStreamState() != kStreamStateGood || length > Remaining()) {
        SetStreamState(kStreamStateFailure);
        utf8.clear();
        return;
    }
    utf8.assign(length, '\0');
    XferByte(reinterpret_cast<uint8*>(utf8.data()), length);
}

void IPMStream::XferString(PMString& text)
{
    std::string utf8 = text.GetUTF8String();
    XferString(utf8);
    if (IsReading()) text = PMString(std::move(utf8));
}

// The count is in UTF-16 units, not characters, so a surrogate pair counts as two.
void IPMStream::XferString(WideString& text)
{
    std::u16string units = text.UTF16();
    uint32 length = static_cast<uint32>(units.size());
    XferInt32(length);
    if (IsReading()) {
        // Widened before doubling: in 32 bits a length of 0x80000000 would double to 0 and pass
        // the check.
        if (GetStreamState() != kStreamStateGood || std::uint64_t(length) * 2 > Remaining()) {
            SetStreamState(kStreamStateFailure);
            text = WideString();
            return;
        }
        units.assign(length, u'\0');
    }
    for (char16_t& unit : units) {
        int16 raw = static_cast<int16>(unit);
        XferInt16(raw);
        unit = static_cast<char16_t>(raw);
    }
    if (IsReading()) text = WideString(std::move(units));
}

IPMStream* StreamUtil::CreateMemoryStreamWrite() { return new MemoryWriteStream(); }

IPMStream* StreamUtil::CreatePointerStreamRead(const void* bytes, std::size_t size)
{
    return new PointerReadStream(bytes, size);
}

IPMStream* StreamUtil::CreateFileStreamRead(const IDFile& file)
{
    // Only regular files: a device or a pipe has no size to check and may never end. The reader caps the size.
    try {
        return new FileReadStream(std::make_unique<host::files::UserFile>(file.GetPath(), UINT64_MAX));
    } catch (const host::files::ReadError&) {
        return nullptr;
    }
}

IPMStream* StreamUtil::CreateFileStreamWrite(const IDFile& file)
{
    auto* stream = new FileWriteStream(file.GetPath());
    if (!stream->IsOpen()) {
        // Released, not deleted, as the constructor's reference is the last; the destructor's
        // Close finds no writer and does nothing.
        stream->Release();
        return nullptr;
    }
    return stream;
}

std::vector<uint8> StreamUtil::GetMemoryStreamBytes(IPMStream* stream)
{
    // Null or any other kind of stream gives an empty vector, the same answer as a memory stream
    // nothing was written to.
    auto* memory = dynamic_cast<MemoryWriteStream*>(stream);
    return memory ? memory->Bytes() : std::vector<uint8>();
}
