// SPDX-License-Identifier: MIT
// Text written for a person at a terminal. Bytes that a terminal would act
// on (carriage returns, escape sequences, C1 controls) could otherwise
// rewrite what is on the screen, and characters that are drawn as nothing
// (Unicode's default-ignorable ones: zero-width spaces and joiners, the
// bidirectional formatting characters, variation selectors, tag characters)
// could make one URL display as another. On a terminal they are shown as
// escapes; in a pipe or file every byte goes as it is.
//
// What a terminal takes for a C1 control depends on its character set
// (platform/locale.h): in UTF-8, the characters U+0080 to U+009F; outside
// it, every byte 0x80 to 0x9F, also one inside a UTF-8 character (U+00DB is
// C3 9B, and 9B is CSI).
//
//   platform::writeText(platform::Stream::kOut, {path, "\n"});
//   // on a terminal "a\rb" reads a\rb; through a pipe it is a, CR, b
#ifndef LINKPEEL_PLATFORM_TERMINAL_H_
#define LINKPEEL_PLATFORM_TERMINAL_H_

#include <span>
#include <string>
#include <string_view>

#include "linkpeel/platform/locale.h"
#include "linkpeel/platform/process.h"

namespace linkpeel::platform {

// Appends text with these shown as escapes (hex in lower case):
// - \a \b \t \v \f \r, and \xhh for the other C0 controls and DEL;
// - \uhhhh for the C1 controls U+0080 to U+009F and the default-ignorable
//   characters (base/default_ignorable.h), among them the joiners
//   U+200C and U+200D and the variation selectors; \Uhhhhhhhh for those
//   above U+FFFF (U+1BCA0 to U+1BCA3, U+1D173 to U+1D17A, and U+E0000 to
//   U+E0FFF: the tag characters and the variation selectors from 17 on);
// - \xhh for a byte 0x80 to 0x9F that is not part of a valid UTF-8
//   character; in kEightBit also for such a byte inside any other
//   character, whose other bytes are then appended as they are (U+00DB, C3
//   9B, becomes C3 \x9b).
// Line feeds, other bytes that are not valid UTF-8 and everything else are
// appended as they are.
void appendShowingControls(std::string& out, std::string_view text,
                           Charset charset);

// Whether appendShowingControls would change text in some character set:
// exactly when it changes it in kEightBit, which shows all that kUTF8 shows
// and more.
bool holdsTerminalControls(std::string_view text);

// Writes parts to the stream as platform::write does. When the stream is a
// terminal, the controls in them are shown (appendShowingControls, in the
// locale's character set). The terminal is asked only when a part holds a
// control, and the locale only when the stream is a terminal.
int writeText(Stream stream, std::span<const std::string_view> parts);
inline int writeText(Stream stream, std::string_view text) {
  return writeText(stream, std::span<const std::string_view>(&text, 1));
}

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_TERMINAL_H_
