// SPDX-License-Identifier: MIT
// The fatal log operation: one record on standard error, then the end of the
// process with status 1.
//
//   if (!parsed.ok()) logging::fatal(parsed.error().text());
//
// On a terminal the record is coloured and counts seconds since start;
// otherwise it is a plain key=value line with the local time.
#ifndef LINKPEEL_LOGGING_FATAL_H_
#define LINKPEEL_LOGGING_FATAL_H_

#include <string_view>

namespace linkpeel::logging {

// Writes the record for message and exits with status 1; never returns. If
// the record cannot be written, says so once on standard error and still
// exits with status 1.
[[noreturn]] void fatal(std::string_view message);

}  // namespace linkpeel::logging

#endif  // LINKPEEL_LOGGING_FATAL_H_
