// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/output.h"

#include <string>

#include "linkpeel/platform/terminal.h"

namespace linkpeel::dispatch {

base::Status<ActionError> writeOutput(std::span<const std::string_view> parts) {
  const int error = platform::writeText(platform::Stream::kOut, parts);
  if (error == 0) return base::okStatus();
  return ActionError{"failed to write to standard output: " +
                     platform::describeError(error)};
}

}  // namespace linkpeel::dispatch
