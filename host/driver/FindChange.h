#pragma once
// The driver's find/change over a story of the front document, through the host's find/change options,
// service and commands as a tool drives them. Styles are named ("" for none); flags are the ten find/change
// flags in their usual order. Errors (a bad pattern or change text, a style that does not exist, a range
// outside the story) throw with the host's message and change nothing.
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "host/base/Types.h"
#include "host/core/IDs.h"

namespace host::driver {

struct FindRequest {
    int32 mode = 0;  // 0 text, 1 GREP
    std::string find;
    std::string change;
    int32 start = 0;
    int32 end = -1;  // -1: the story's end
    std::string findParagraphStyle, findCharacterStyle, changeParagraphStyle, changeCharacterStyle;
    bool flags[10] = {true, true, true, true, true, true, false, false, true, true};
};

// Every match, in text order: one find command each.
std::vector<std::pair<int32, int32>> FindAll(Driver& driver, UID story, const FindRequest& request);
// Changes every match with one change-all command in an undoable sequence named "findchange"; the number of
// changes.
int32 ChangeAll(Driver& driver, UID story, const FindRequest& request);

}  // namespace host::driver
