#pragma once
// The driver's footnotes on the front document: make them, read them, set the footnote options.
// Bad input throws an error naming what is wrong and changes nothing.
#include <string>
#include <vector>

#include "Driver.h"
#include "host/base/Types.h"
#include "host/core/IDs.h"

namespace host::driver {

struct FootnoteInfo {
    UID footnote;
    int32 reference = -1;    // text index of its reference character
    int32 threadStart = 0;   // its thread: [threadStart, threadEnd)
    int32 threadEnd = 0;
    std::string note;        // UTF-8: the thread's text after the number and separator, without its return
};

class Footnotes {
public:
    explicit Footnotes(Driver& driver) : fDriver(driver) {}

    // Inserts a reference character at `at` of the story's main text and makes its footnote with the note
    // text (UTF-8).
    UID Add(UID story, int32 at, const std::string& note);
    // The story's footnotes in the order of their references.
    std::vector<FootnoteInfo> Of(UID story) const;
    // The footnote options' separator as the options keep it (codes such as ^t unexpanded).
    void SetSeparator(const std::string& separator);

private:
    Driver& fDriver;
};

}  // namespace host::driver
