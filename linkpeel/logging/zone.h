// SPDX-License-Identifier: MIT
// Time zones read from TZif files (RFC 8536) and the POSIX TZ rules their
// footers carry, and the local time they give, without the C library's zone
// code.
//
//   if (auto zone = loadZone("/usr/share/zoneinfo/Europe/Dublin"))
//     offset = zoneOffset(*zone, instant);  // 3600 in summer, 0 in winter
#ifndef LINKPEEL_LOGGING_ZONE_H_
#define LINKPEEL_LOGGING_ZONE_H_

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace linkpeel::logging {

// A day of the year in one of POSIX's three forms, and the local time of
// that day at which a change happens.
struct RuleDate {
  enum class Form {
    kJulian,        // Jn: day 1..365, February 29 never counted
    kZeroBased,     // n: day 0..365, February 29 counted in leap years
    kMonthWeekDay,  // Mm.w.d: weekday d (0 is Sunday) of week w (5: last)
  };
  Form form;
  int day;    // n for the first two forms, the weekday d for Mm.w.d
  int month;  // Mm.w.d only: 1..12
  int week;   // Mm.w.d only: 1..5
  long time;  // seconds after local midnight, -167 h to 167 h
};

struct DaylightRule {
  long offset;     // seconds east of UTC
  RuleDate start;  // at the local standard time of that day
  RuleDate end;    // at the local daylight time of that day
};

// A POSIX TZ rule: std offset [dst [offset] ,start[/time],end[/time]].
struct ZoneRule {
  long standardOffset;  // seconds east of UTC (POSIX writes west as positive)
  std::optional<DaylightRule> daylight;
};

// A zone as a TZif file describes it.
struct Zone {
  long initialOffset;  // time type 0: before the first transition
  std::vector<std::int64_t> transitions;  // ascending
  std::vector<long> offsetsAfter;         // one per transition
  std::optional<ZoneRule> rule;           // the footer, when usable
};

// The rule a TZ string gives, or nullopt when the text is not one, when it
// names daylight time without saying when (POSIX leaves those dates to the
// implementation, and we do not guess them), and when an offset it gives is
// beyond 24:59:59 either way: daylight time without an offset of its own is
// an hour past standard time, so AAA-24:59:59BBB,... would give 25:59:59.
std::optional<ZoneRule> parseZoneRule(std::string_view text);

// Seconds east of UTC at an instant (seconds since 1970-01-01T00:00:00Z),
// for every instant of the int64 range.
long ruleOffset(const ZoneRule& rule, std::int64_t instant);

// The zone in a TZif file's bytes, or nullopt when they are not a usable
// zone: a bad header, a count or size the bytes do not hold, a transition
// of a type that does not exist, an offset beyond 24:59:59 either way in a
// time type or from the footer's rule (its defaulted daylight offset
// included). A footer that is no rule is dropped, and the last transition
// then lasts.
std::optional<Zone> parseZone(std::string_view bytes);

// parseZone of a file's contents, read by readZoneFile (zone_file.h):
// nullopt also when the path names no regular file of 1 to
// kMaxZoneFileBytes bytes, which is then never opened but to be looked at,
// and when that file cannot be read. Never waits.
std::optional<Zone> loadZone(const std::string& path);

// Seconds east of UTC at an instant: time type 0 before the first
// transition or without transitions, the footer's rule at or after the last
// one, and otherwise the last transition at or before the instant.
long zoneOffset(const Zone& zone, std::int64_t instant);

// A wall-clock instant broken down in some zone.
struct ZonedTime {
  int year, month, day, hour, minute, second;
  long offsetSeconds;  // east of UTC is positive
};

// The instant in the zone that a TZ value names: absent means the system's
// /etc/localtime, empty or "UTC" means UTC, and a value that names no
// loadable zone file (loadZone) means UTC as well.
ZonedTime zonedTime(std::time_t instant, std::optional<std::string_view> tz);

// The instant as a clock that many seconds east of UTC reads it; in UTC
// when the local time would not fit in a time_t.
ZonedTime timeAtOffset(std::time_t instant, long offsetSeconds);

}  // namespace linkpeel::logging

#endif  // LINKPEEL_LOGGING_ZONE_H_
