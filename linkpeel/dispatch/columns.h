// SPDX-License-Identifier: MIT
// The column aligner of the help screens: a tab in a line is a cell break;
// the cells of one column are padded with spaces to the widest cell of the
// block of consecutive lines that have it, plus two.
#ifndef LINKPEEL_DISPATCH_COLUMNS_H_
#define LINKPEEL_DISPATCH_COLUMNS_H_

#include <string>
#include <string_view>

namespace linkpeel::dispatch {

// Widths count characters (an invalid UTF-8 byte as one). The last cell of
// every line is written as it is, and no tab is left in the result.
std::string alignColumns(std::string_view text);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_COLUMNS_H_
