#pragma once
// The driver's graphics: frames holding graphics embedded in the document (the file's bytes stored with it)
// or linked to a file, as a document made elsewhere would hold them.
#include <string>
#include <vector>

#include "Driver.h"
#include "host/base/UIDRef.h"

namespace host::driver {

class Graphics {
public:
    explicit Graphics(Driver& driver) : fDriver(driver) {}

    // A graphic item of the kind the bytes name (PNG, JPEG, GIF, BMP, TIFF, WebP: an image; PDF, EPS, WMF),
    // or of class `cls` when the bytes name none, inside `frame` at its top-left corner, its bytes embedded.
    UID Embed(UID frame, const std::vector<uint8>& bytes, ClassID cls = kInvalidClass);
    // The file a placed graphic links to ("" when it embeds its file or is no graphic).
    std::string LinkOf(UID graphic) const;
    // The graphic items inside a frame.
    std::vector<UID> GraphicsIn(UID frame) const;

private:
    Driver& fDriver;
};

}  // namespace host::driver
