#pragma once
// The values typed into the pie panel: numbers separated by white space.
#include "host/base/K2Vector.h"
#include "host/base/PMReal.h"
#include "host/base/PMString.h"

// Every token (a run of characters that are not white space), converted to a number; tokens that are not
// numbers or are below 0 are left out.
K2Vector<PMReal> ParsePieValues(const PMString& text);
