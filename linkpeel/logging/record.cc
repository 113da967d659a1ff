// SPDX-License-Identifier: MIT
#include "linkpeel/logging/record.h"

#include <charconv>

#include "linkpeel/logging/zone.h"
#include "linkpeel/platform/terminal.h"
#include "linkpeel/urltext/quote.h"
#include "linkpeel/urltext/utf8.h"

namespace linkpeel::logging {
namespace {

constexpr std::string_view kZoneDirectory = "/usr/share/zoneinfo/";
constexpr std::size_t kMessageWidth = 44;

// The zone file a TZ value names, or empty for UTC.
std::string zoneFile(std::optional<std::string_view> tz) {
  if (!tz) return "/etc/localtime";
  std::string_view name = *tz;
  if (name.empty() || name == "UTC") return {};
  if (name.front() == ':') name.remove_prefix(1);
  if (name.empty()) return {};
  if (name.front() == '/') return std::string(name);
  return std::string(kZoneDirectory) + std::string(name);
}

// The civil date of a count of days since 1970-01-01, in the proleptic
// Gregorian calendar. Done here because the C library's gmtime loads the
// zone data even for UTC.
ZonedTime utcTime(std::time_t instant) {
  constexpr long long kSecondsPerDay = 86400;
  long long days = instant / kSecondsPerDay;
  long long seconds = instant % kSecondsPerDay;
  if (seconds < 0) {
    seconds += kSecondsPerDay;
    --days;
  }
  // Eras of 400 years, counted from 0000-03-01.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear =
      dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shiftedMonth = (5 * dayOfYear + 2) / 153;  // March is 0
  const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const long long month =
      shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const long long year = yearOfEra + era * 400 + (month <= 2);
  return {static_cast<int>(year),
          static_cast<int>(month),
          static_cast<int>(day),
          static_cast<int>(seconds / 3600),
          static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60),
          0};
}

// Decimal, zero-filled to at least width digits.
void appendNumber(std::string& out, long long value, int width) {
  char buffer[24];
  std::string_view digits(
      buffer,
      std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
  if (value < 0) {
    out += '-';
    digits.remove_prefix(1);
  }
  if (digits.size() < static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  out.append(digits);
}

void appendValue(std::string& out, std::string_view value) {
  if (isBareValue(value)) {
    out.append(value);
  } else {
    urltext::appendQuoted(out, value);
  }
}

}  // namespace

ZonedTime zonedTime(std::time_t instant, std::optional<std::string_view> tz) {
  // Only a zone file counts: a TZ value such as EST5 names none, and is UTC.
  const std::string file = zoneFile(tz);
  if (file.empty()) return utcTime(instant);
  const std::optional<Zone> zone = loadZone(file);
  if (!zone) return utcTime(instant);
  return timeAtOffset(instant, zoneOffset(*zone, instant));
}

ZonedTime timeAtOffset(std::time_t instant, long offsetSeconds) {
  std::time_t local = 0;
  if (__builtin_add_overflow(instant, offsetSeconds, &local))
    return utcTime(instant);
  ZonedTime time = utcTime(local);
  time.offsetSeconds = offsetSeconds;
  return time;
}

std::string timestampText(const ZonedTime& t) {
  std::string out;
  out.reserve(25);
  appendNumber(out, t.year, 4);
  out += '-';
  appendNumber(out, t.month, 2);
  out += '-';
  appendNumber(out, t.day, 2);
  out += 'T';
  appendNumber(out, t.hour, 2);
  out += ':';
  appendNumber(out, t.minute, 2);
  out += ':';
  appendNumber(out, t.second, 2);
  if (t.offsetSeconds == 0) {
    out += 'Z';
    return out;
  }
  out += t.offsetSeconds < 0 ? '-' : '+';
  const long minutes =
      (t.offsetSeconds < 0 ? -t.offsetSeconds : t.offsetSeconds) / 60;
  appendNumber(out, minutes / 60, 2);
  out += ':';
  appendNumber(out, minutes % 60, 2);
  return out;
}

bool isBareValue(std::string_view value) {
  for (char c : value) {
    const bool bare = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                      c == '_' || c == '/' || c == '^' || c == '+' || c == '@';
    if (!bare) return false;
  }
  return true;
}

std::string plainRecord(std::string_view message, const ZonedTime& time) {
  std::string out;
  out.reserve(48 + message.size() + message.size() / 4);
  out += "time=";
  appendValue(out, timestampText(time));
  out += " level=fatal";
  if (!message.empty()) {
    out += " msg=";
    appendValue(out, message);
  }
  out += '\n';
  return out;
}

std::string terminalRecord(std::string_view message, long long elapsedSeconds) {
  if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string out;
  out.reserve(24 + std::max(message.size(), kMessageWidth));
  out += "\x1b[31mFATA\x1b[0m[";
  appendNumber(out, elapsedSeconds, 4);
  out += "] ";
  // Controls in the message would act on the terminal: a carriage return and
  // a colour sequence could rewrite the line. Shown as escapes instead, they
  // count in the padding as the characters written.
  const std::size_t start = out.size();
  platform::appendShowingControls(out, message);
  const std::size_t width =
      urltext::countCodePoints(std::string_view(out).substr(start));
  if (width < kMessageWidth) out.append(kMessageWidth - width, ' ');
  out += " \n";
  return out;
}

}  // namespace linkpeel::logging
