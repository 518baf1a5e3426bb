// A text range as commands carry it. (Commands that carry a UIDRef take the host's kUIDValueDataImpl.)
#include "core/Application.h"
#include "host/core/CPMUnknown.h"
#include "host/document/ICommand.h"

namespace host::doc {
namespace {

class TextRangeData final : public CPMUnknown<ITextRangeData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 start, int32 end) override
    {
        fStart = start;
        fEnd = end;
    }
    int32 GetStart() const override { return fStart; }
    int32 GetEnd() const override { return fEnd; }

private:
    int32 fStart = 0;
    int32 fEnd = 0;
};
HOST_IMPLEMENTATION(TextRangeData, kTextRangeDataImpl);

}  // namespace
}  // namespace host::doc
