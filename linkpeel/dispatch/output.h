// SPDX-License-Identifier: MIT
// Standard output as the dispatcher and the actions write it: results,
// screens and usage explanations.
//
//   const std::string_view parts[] = {path, "\n"};
//   if (auto written = writeOutput(parts); !written.ok()) return written;
//
// A text made a piece at a time (a long URL serialised through a bounded
// buffer) goes through an OutputStream, which writes what it is given as
// writeOutput would write the whole:
//
//   OutputStream out;
//   out.write(piece);  // as often as it takes
//   const std::string_view last[] = {rest, "\n"};
//   return out.finish(last);
#ifndef LINKPEEL_DISPATCH_OUTPUT_H_
#define LINKPEEL_DISPATCH_OUTPUT_H_

#include <span>
#include <string>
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

// One text written on standard output in pieces, with the bytes, the error
// and the terminal's escapes that writeOutput gives the text whole. A text
// that ends with the first call, finish(), is written by writeOutput in one
// write. Otherwise the pieces go out as they come, unless standard output is
// a terminal: there the escapes depend on the whole text, which is kept
// until finish(). After a write fails the rest is dropped, and finish()
// returns that failure.
class OutputStream {
 public:
  OutputStream() = default;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // The next piece; it need not outlive the call.
  void write(std::string_view piece);
  // The last parts, written after the pieces; the outcome of the whole.
  base::Status<ActionError> finish(std::span<const std::string_view> last);

 private:
  enum class State { kNothingYet, kWriting, kKeeping, kFailed };
  State state_ = State::kNothingYet;
  int error_ = 0;
  std::string kept_;
};

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_OUTPUT_H_
