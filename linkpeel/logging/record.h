// SPDX-License-Identifier: MIT
// The two layouts of a log record.
#ifndef LINKPEEL_LOGGING_RECORD_H_
#define LINKPEEL_LOGGING_RECORD_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "linkpeel/logging/zone.h"
#include "linkpeel/platform/locale.h"

namespace linkpeel::logging {

// RFC 3339 to the second: 2006-01-02T15:04:05Z or ...T15:04:05+05:30.
std::string timestampText(const ZonedTime& time);

// Room for any text timestampText gives, a year of many digits included.
inline constexpr std::size_t kTimestampRoom = 48;
// Writes timestampText(time) into out without allocating; gives its length.
std::size_t writeTimestamp(const ZonedTime& time, char (&out)[kTimestampRoom]);

// What the terminal layout writes before the seconds since start, and the
// width its message is padded to.
inline constexpr std::string_view kTerminalLevel = "\x1b[31mFATA\x1b[0m[";
inline constexpr std::size_t kTerminalMessageWidth = 44;

// Whether a value may stand unquoted in the plain layout.
bool isBareValue(std::string_view value);

// time="..." level=fatal msg=... and a line feed; msg= only when the message
// is not empty.
std::string plainRecord(std::string_view message, const ZonedTime& time);

// ESC[31mFATA ESC[0m[0000] then the message padded to 44 characters, a space
// and a line feed. One line feed at the end of the message is dropped; its
// other line feeds are shown as \n and its controls as escapes
// (platform::appendShowingControls, in the given character set, else in the
// locale's), so that the record stays one line; it is padded as written.
std::string terminalRecord(std::string_view message, long long elapsedSeconds,
                           platform::Charset charset);
std::string terminalRecord(std::string_view message, long long elapsedSeconds);

}  // namespace linkpeel::logging

#endif  // LINKPEEL_LOGGING_RECORD_H_
