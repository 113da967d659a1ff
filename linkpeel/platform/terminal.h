// SPDX-License-Identifier: MIT
// Text written for a person at a terminal. Bytes that a terminal would act
// on (carriage returns, escape sequences, C1 controls, and bytes 0x80 to
// 0x9F, which a terminal not in UTF-8 mode takes as C1 controls) could
// otherwise rewrite what is on the screen, and the Unicode bidirectional
// formatting characters could make one URL display as another. On a
// terminal they are shown as escapes; in a pipe or file every byte goes as
// it is.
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

// Whether text holds a C0 control other than line feed, DEL, a C1 control
// (U+0080 to U+009F in UTF-8), a byte 0x80 to 0x9F that is not part of a
// valid UTF-8 sequence, or a bidirectional formatting character: U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069.
bool holdsTerminalControls(std::string_view text);

// Appends text with each such control written as \a \b \t \v \f \r, \xhh
// for the other C0 controls, DEL and the lone bytes 0x80 to 0x9F, and \uhhhh
// for the C1 controls and the bidirectional formatting characters (hex in
// lower case). Line feeds, other bytes that are not valid UTF-8 and
// everything else are appended as they are.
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
