// SPDX-License-Identifier: MIT
// Standard output as the dispatcher and the actions write it: results,
// screens and usage explanations.
//
//   const std::string_view parts[] = {path, "\n"};
//   if (auto written = writeOutput(parts); !written.ok()) return written;
#ifndef LINKPEEL_DISPATCH_OUTPUT_H_
#define LINKPEEL_DISPATCH_OUTPUT_H_

#include <span>
#include <string_view>

#include "linkpeel/dispatch/dispatch.h"

namespace linkpeel::dispatch {

// Writes the parts on standard output in one write; on a terminal their
// control characters are shown as escapes (platform::writeText). When the
// output is lost (a full disk, a closed descriptor, a file over its size
// limit) returns the error "failed to write to standard output: " and the
// system's reason, which has no exit status of its own and so ends the run
// through the fatal record. A pipe whose reader has gone ends the process
// by SIGPIPE instead.
base::Status<ActionError> writeOutput(std::span<const std::string_view> parts);
inline base::Status<ActionError> writeOutput(std::string_view text) {
  return writeOutput(std::span<const std::string_view>(&text, 1));
}

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_OUTPUT_H_
