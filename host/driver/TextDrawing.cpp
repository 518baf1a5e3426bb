/*
 * Replays the draw pass of one text frame on recording ports and returns the calls as text. The
 * frame is resolved to its text container in the front document, the container's story is
 * composed, and each composed line in that container adds its behind calls, its text range and its
 * over calls, in that order.
 */
#include "TextDrawing.h"

#include "document/DocumentsArea.h"
#include "output/TextDrawing.h"
#include "output/RecordingGraphicsPort.h"

namespace host::driver {

using host::doc::Document;
using host::doc::HostDocError;

std::vector<std::string> DrawTextOfFrame(Driver&, UID frame)
{
    Document* doc = host::doc::DocumentsArea::Get().Front();
    if (!doc) throw HostDocError("no document is open");
    const host::doc::Record* r = doc->Get(frame);
    UID container = r && r->cls == kMultiColumnItemBoss ? frame : kInvalidUID;
    for (UID c : r ? r->children : std::vector<UID>()) {
        if (doc->GetClass(c) == kMultiColumnItemBoss) container = c;
    }
    if (!container.IsValid()) throw HostDocError("object " + std::to_string(frame.Get()) + " is no text frame");
    const UID story = doc->Get(container)->story;
    std::vector<std::string> calls;
    host::doc::DrawStyles styles(*doc, story);
    for (const ComposedLine& line : doc->Compose(story).lines) {
        if (line.frame != container) continue;
        RecordingGraphicsPort behind, over;
        host::doc::DrawLineAdornments(*doc, line, &behind, &over, styles);
        for (std::string& call : behind.Describe()) calls.push_back(std::move(call));
        // The last index is inclusive: a line that starts at 5 with span 3 gives "text 5 7".
        calls.push_back("text " + std::to_string(line.textStart) + " " + std::to_string(line.textStart + line.span - 1));
        for (std::string& call : over.Describe()) calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace host::driver
