#pragma once
// Single Page: every two-page spread of the pages the user works on becomes two spreads of one page.
#include "host/base/UIDRef.h"

int32 MakeSinglePageSpreads();
// The host's spread split over the spread: its pages after the first on a spread of their own. The
// command's item list (the new spread); an empty list when the command cannot be made.
UIDList RunSpreadPageCommand(const UIDRef& spread);
