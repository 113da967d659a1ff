// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/output.h"

#include <string>

#include "linkpeel/platform/terminal.h"

namespace linkpeel::dispatch {
namespace {

// From this size on, standard output is asked whether it is a terminal
// before the text is looked through for controls: one system call, asked
// once a run, costs less than reading a long text that goes to a pipe or a
// file as it is anyway.
constexpr std::size_t kAskTerminalFirst = 4096;

ActionError lostOutput(int error) {
  return ActionError{"failed to write to standard output: " +
                     platform::describeError(error)};
}

std::size_t totalSize(std::span<const std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  return size;
}

}  // namespace

base::Status<ActionError> writeOutput(std::span<const std::string_view> parts) {
  const int error =
      totalSize(parts) >= kAskTerminalFirst &&
              !platform::current().isTerminal(platform::Stream::kOut)
          ? platform::write(platform::Stream::kOut, parts)
          : platform::writeText(platform::Stream::kOut, parts);
  if (error == 0) return base::okStatus();
  return lostOutput(error);
}

void OutputStream::write(std::string_view piece) {
  if (state_ == State::kNothingYet) {
    state_ = platform::current().isTerminal(platform::Stream::kOut)
                 ? State::kKeeping
                 : State::kWriting;
  }
  switch (state_) {
    case State::kWriting:
      if (const int error = platform::write(platform::Stream::kOut, piece)) {
        state_ = State::kFailed;
        error_ = error;
      }
      return;
    case State::kKeeping:
      kept_.append(piece);
      return;
    case State::kNothingYet:
    case State::kFailed:
      return;
  }
}

base::Status<ActionError> OutputStream::finish(
    std::span<const std::string_view> last) {
  switch (state_) {
    case State::kNothingYet:
      return writeOutput(last);
    case State::kKeeping:
      for (std::string_view part : last) kept_.append(part);
      return writeOutput(kept_);
    case State::kWriting:
      if (const int error = platform::write(platform::Stream::kOut, last))
        return lostOutput(error);
      return base::okStatus();
    case State::kFailed:
      break;
  }
  return lostOutput(error_);
}

}  // namespace linkpeel::dispatch
