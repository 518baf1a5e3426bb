#pragma once
// Reading the arguments of scenario steps, shared by every step file. A bad argument is a ScenarioError that
// names what was expected.
#include <cstddef>
#include <string>
#include <vector>

#include "host/base/Types.h"

namespace host::runner {

using Args = std::vector<std::string>;

// Between `min` and `max` arguments, else "usage: USAGE".
void RequireArgs(const Args& a, std::size_t min, std::size_t max, const char* usage);
// A finite decimal number written whole ("not a number: ...", "not a finite number: ...").
double ParseNumber(const std::string& text);
// A number without a fraction that fits an int32 ("not a whole number: ...").
int32 ParseWhole(const std::string& text);
// An integer from `min` to INT32_MAX ("not a WHAT: ...").
int32 ParseAtLeast(const std::string& text, long min, const char* what);
// Takes a trailing "as NAME" off the arguments and returns NAME (empty when there is none).
std::string TakeItemName(Args& a);
// The text with returns, line feeds and tabs written as \r, \n and \t, for one-line output.
std::string Visible(const std::string& text);

}  // namespace host::runner
