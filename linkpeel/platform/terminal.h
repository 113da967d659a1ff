// SPDX-License-Identifier: MIT
// Text written for a person at a terminal. Bytes that a terminal would act
// on (carriage returns, escape sequences, C1 controls) could otherwise
// rewrite what is on the screen, so on a terminal they are shown as the
// escapes a quoted text uses; in a pipe or file every byte goes as it is.
//
//   platform::writeText(platform::Stream::kOut, {path, "\n"});
//   // on a terminal "a\rb" reads a\rb; through a pipe it is a, CR, b
#ifndef LINKPEEL_PLATFORM_TERMINAL_H_
#define LINKPEEL_PLATFORM_TERMINAL_H_

#include <span>
#include <string>
#include <string_view>

#include "linkpeel/platform/process.h"

namespace linkpeel::platform {

// Whether text holds a C0 control other than line feed, DEL, or a C1
// control (U+0080 to U+009F in UTF-8).
bool holdsTerminalControls(std::string_view text);

// Appends text with each such control written as \a \b \t \v \f \r, \xhh
// for the other C0 controls and DEL, and \u00hh for the C1 controls. Line
// feeds, bytes that are not valid UTF-8 and everything else are appended
// as they are.
void appendShowingControls(std::string& out, std::string_view text);

// Writes parts to the stream as platform::write does. When the stream is a
// terminal, the controls in them are shown (appendShowingControls); the
// terminal is asked only when a part holds one.
int writeText(Stream stream, std::span<const std::string_view> parts);
inline int writeText(Stream stream, std::string_view text) {
  return writeText(stream, std::span<const std::string_view>(&text, 1));
}

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_TERMINAL_H_
