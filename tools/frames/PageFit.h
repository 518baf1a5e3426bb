#pragma once
// Makes the page under the first selected item as large as the item and moves the page's items so that the
// item's top-left corner meets the page's.
#include "host/base/Types.h"

int32 FitPageToSelectedItem();

// Gives the item under the centre of the first selected item that item's size, keeping its own top-left corner.
int32 ResizeUnderlyingItemToSelection();
