// SPDX-License-Identifier: MIT
// The two layouts of a log record, and the local time it carries.
#ifndef LINKPEEL_LOGGING_RECORD_H_
#define LINKPEEL_LOGGING_RECORD_H_

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace linkpeel::logging {

// A wall-clock instant broken down in some zone.
struct ZonedTime {
  int year, month, day, hour, minute, second;
  long offsetSeconds;  // east of UTC is positive
};

// The instant in the zone that a TZ value names: absent means the system's
// /etc/localtime, empty or "UTC" means UTC, and a value that names no
// loadable zone file means UTC as well.
ZonedTime zonedTime(std::time_t instant, std::optional<std::string_view> tz);

// The instant as a clock that many seconds east of UTC reads it; in UTC
// when the local time would not fit in a time_t.
ZonedTime timeAtOffset(std::time_t instant, long offsetSeconds);

// RFC 3339 to the second: 2006-01-02T15:04:05Z or ...T15:04:05+05:30.
std::string timestampText(const ZonedTime& time);

// Whether a value may stand unquoted in the plain layout.
bool isBareValue(std::string_view value);

// time="..." level=fatal msg=... and a line feed; msg= only when the message
// is not empty.
std::string plainRecord(std::string_view message, const ZonedTime& time);

// ESC[31mFATA ESC[0m[0000] then the message padded to 44 characters, a space
// and a line feed. The message's controls are shown as escapes
// (platform::appendShowingControls), and padded as written.
std::string terminalRecord(std::string_view message, long long elapsedSeconds);

}  // namespace linkpeel::logging

#endif  // LINKPEEL_LOGGING_RECORD_H_
