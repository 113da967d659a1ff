// SPDX-License-Identifier: MIT
#include "linkpeel/logging/zone.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "linkpeel/base/ascii.h"
#include "linkpeel/logging/zone_file.h"

namespace linkpeel::logging {
namespace {

constexpr std::int64_t kSecondsPerDay =
    std::chrono::seconds(std::chrono::days(1)).count();
// 400 Gregorian years: a whole number of weeks, so dates and weekdays repeat.
constexpr std::int64_t kDaysPerCycle =
    std::chrono::duration_cast<std::chrono::days>(std::chrono::years(400))
        .count();
constexpr std::string_view kZoneDirectory = "/usr/share/zoneinfo/";
constexpr long kDefaultChangeTime = 2 * 3600;
constexpr int kMaxOffsetHours = 24;
// The widest offset a TZ string can write, 24:59:59; a zone file's own time
// types are held to it as well.
constexpr long kMaxOffsetSeconds = kMaxOffsetHours * 3600L + 59 * 60 + 59;
constexpr int kMaxChangeHours = 167;
constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kTypeBytes = 6;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a % b < 0) != (b < 0));
}

// Defined for every a, INT64_MIN included: a - floorDiv(a, b) * b would
// overflow there.
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
  const std::int64_t remainder = a % b;
  return remainder != 0 && (remainder < 0) != (b < 0) ? remainder + b
                                                      : remainder;
}

bool withinOffsetLimit(long offset) {
  return offset >= -kMaxOffsetSeconds && offset <= kMaxOffsetSeconds;
}

bool skipChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// A decimal number of at most `maxDigits` digits within [low, high].
std::optional<int> takeNumber(std::string_view& text, int maxDigits, int low,
                              int high) {
  int value = 0;
  int digits = 0;
  while (digits < maxDigits && !text.empty() &&
         base::isASCIIDigit(text.front())) {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  if (digits == 0 || value < low || value > high) return std::nullopt;
  return value;
}

// A zone abbreviation: three or more letters, or <...> around three or more
// letters, digits, '+' and '-' for names such as <+0530>.
bool takeName(std::string_view& text) {
  std::size_t length = 0;
  if (skipChar(text, '<')) {
    while (length < text.size() && (base::isASCIILetter(text[length]) ||
                                    base::isASCIIDigit(text[length]) ||
                                    text[length] == '+' || text[length] == '-'))
      ++length;
    if (length < 3 || length == text.size() || text[length] != '>')
      return false;
    text.remove_prefix(length + 1);
    return true;
  }
  while (length < text.size() && base::isASCIILetter(text[length])) ++length;
  text.remove_prefix(length);
  return length >= 3;
}

// [+-]hh[:mm[:ss]] in signed seconds, hours at most `maxHours`.
std::optional<long> takeClock(std::string_view& text, int maxHours) {
  const bool negative = skipChar(text, '-');
  if (!negative) skipChar(text, '+');
  const auto hours = takeNumber(text, 3, 0, maxHours);
  if (!hours) return std::nullopt;
  long seconds = *hours * 3600L;
  for (const long unit : {60L, 1L}) {
    if (!skipChar(text, ':')) break;
    const auto field = takeNumber(text, 2, 0, 59);
    if (!field) return std::nullopt;
    seconds += *field * unit;
  }
  return negative ? -seconds : seconds;
}

// POSIX counts offsets west of UTC as positive; we count east.
std::optional<long> takeOffset(std::string_view& text) {
  const auto west = takeClock(text, kMaxOffsetHours);
  if (!west) return std::nullopt;
  return -*west;
}

std::optional<RuleDate> takeDate(std::string_view& text) {
  RuleDate date{RuleDate::Form::kZeroBased, 0, 0, 0, kDefaultChangeTime};
  std::optional<int> day;
  if (skipChar(text, 'J')) {
    date.form = RuleDate::Form::kJulian;
    day = takeNumber(text, 3, 1, 365);
  } else if (skipChar(text, 'M')) {
    date.form = RuleDate::Form::kMonthWeekDay;
    const auto month = takeNumber(text, 2, 1, 12);
    if (!month || !skipChar(text, '.')) return std::nullopt;
    const auto week = takeNumber(text, 1, 1, 5);
    if (!week || !skipChar(text, '.')) return std::nullopt;
    date.month = *month;
    date.week = *week;
    day = takeNumber(text, 1, 0, 6);
  } else {
    day = takeNumber(text, 3, 0, 365);
  }
  if (!day) return std::nullopt;
  date.day = *day;
  if (skipChar(text, '/')) {
    const auto time = takeClock(text, kMaxChangeHours);
    if (!time) return std::nullopt;
    date.time = *time;
  }
  return date;
}

// What follows the daylight name: [offset],start[/time],end[/time].
std::optional<DaylightRule> takeDaylight(std::string_view& text,
                                         long standardOffset) {
  DaylightRule daylight{standardOffset + 3600, {}, {}};
  if (!text.empty() && text.front() != ',') {
    const auto offset = takeOffset(text);
    if (!offset) return std::nullopt;
    daylight.offset = *offset;
  }
  if (!skipChar(text, ',')) return std::nullopt;
  const auto start = takeDate(text);
  if (!start || !skipChar(text, ',')) return std::nullopt;
  const auto end = takeDate(text);
  if (!end) return std::nullopt;
  daylight.start = *start;
  daylight.end = *end;
  return daylight;
}

// Days since 1970-01-01 of a civil date.
std::int64_t daysOf(const std::chrono::year_month_day& date) {
  return std::chrono::sys_days(date).time_since_epoch().count();
}

// The year of an instant within the 400-year cycle from 1970 that the rule
// evaluator works in.
std::chrono::year yearOf(std::int64_t instant) {
  const std::chrono::sys_days days(
      std::chrono::days(floorDiv(instant, kSecondsPerDay)));
  return std::chrono::year_month_day(days).year();
}

std::int64_t changeDay(std::chrono::year year, const RuleDate& date) {
  using namespace std::chrono;
  const std::int64_t january1 = daysOf(year / January / 1);
  if (date.form == RuleDate::Form::kJulian)
    return january1 + date.day - 1 + (year.is_leap() && date.day >= 60);
  if (date.form == RuleDate::Form::kZeroBased) return january1 + date.day;
  const auto month = std::chrono::month(static_cast<unsigned>(date.month));
  const auto day = weekday(static_cast<unsigned>(date.day));
  // Week 5 means the last, which is the fourth in some months.
  if (date.week == 5) return daysOf(year_month_day(year / month / day[last]));
  return daysOf(
      year_month_day(year / month / day[static_cast<unsigned>(date.week)]));
}

// The instant of a change, whose time is read on the clock in effect before
// it.
std::int64_t changeInstant(std::chrono::year year, const RuleDate& date,
                           long offsetBefore) {
  return changeDay(year, date) * kSecondsPerDay + date.time - offsetBefore;
}

// Written out byte by byte, which the compiler turns into one load and a
// byte swap; a loop of shifts it kept as a call per number, most of the
// cost of reading a zone such as Europe/Berlin.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
         std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

std::int64_t signedBigEndian(std::string_view bytes, std::size_t at,
                             std::size_t size) {
  if (size == 4) return static_cast<std::int32_t>(bigEndian32(bytes, at));
  const std::uint64_t high = bigEndian32(bytes, at);
  return static_cast<std::int64_t>(high << 32 | bigEndian32(bytes, at + 4));
}

struct Header {
  unsigned char version;
  std::uint64_t isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt;

  // The size of the data block that follows, whose times are `timeSize`
  // bytes; 64 bits cannot overflow with 32-bit counts.
  std::uint64_t blockBytes(std::uint64_t timeSize) const {
    return timecnt * timeSize + timecnt + typecnt * kTypeBytes + charcnt +
           leapcnt * (timeSize + 4) + isstdcnt + isutcnt;
  }
};

std::optional<Header> parseHeader(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || bytes.substr(0, 4) != "TZif")
    return std::nullopt;
  Header h{static_cast<unsigned char>(bytes[4]),
           bigEndian32(bytes, 20),
           bigEndian32(bytes, 24),
           bigEndian32(bytes, 28),
           bigEndian32(bytes, 32),
           bigEndian32(bytes, 36),
           bigEndian32(bytes, 40)};
  if (h.version != 0 && h.version < '2') return std::nullopt;
  // A file needs a time type and a designation; indicators are all or none.
  if (h.typecnt == 0 || h.charcnt == 0) return std::nullopt;
  if (h.isstdcnt != 0 && h.isstdcnt != h.typecnt) return std::nullopt;
  if (h.isutcnt != 0 && h.isutcnt != h.typecnt) return std::nullopt;
  return h;
}

// The transitions and time types of a data block that `block` holds whole.
// Leap-second records, designations and indicators do not change offsets.
std::optional<Zone> parseBlock(std::string_view block, const Header& h,
                               std::size_t timeSize) {
  const std::size_t typeIndices = h.timecnt * timeSize;
  const std::size_t types = typeIndices + h.timecnt;
  std::vector<long> typeOffsets(h.typecnt);
  for (std::size_t i = 0; i < h.typecnt; ++i) {
    typeOffsets[i] =
        static_cast<std::int32_t>(bigEndian32(block, types + i * kTypeBytes));
    // An offset of days would write a local time no clock shows.
    if (!withinOffsetLimit(typeOffsets[i])) return std::nullopt;
  }
  // Sized first and filled in place: push_back's check of the room left
  // was most of the work of a zone with a few hundred transitions.
  Zone zone{typeOffsets[0], std::vector<std::int64_t>(h.timecnt),
            std::vector<long>(h.timecnt), std::nullopt};
  for (std::size_t i = 0; i < h.timecnt; ++i) {
    const std::int64_t time = signedBigEndian(block, i * timeSize, timeSize);
    const auto type = static_cast<unsigned char>(block[typeIndices + i]);
    if (type >= h.typecnt) return std::nullopt;
    // The search for an instant's transition needs them in order.
    if (i > 0 && time <= zone.transitions[i - 1]) return std::nullopt;
    zone.transitions[i] = time;
    zone.offsetsAfter[i] = typeOffsets[type];
  }
  return zone;
}

// The TZ string between the footer's two line feeds. Bytes after it are
// left for later versions of the format.
std::optional<std::string_view> footerText(std::string_view footer) {
  if (footer.empty() || footer.front() != '\n') return std::nullopt;
  const std::size_t close = footer.find('\n', 1);
  if (close == std::string_view::npos) return std::nullopt;
  return footer.substr(1, close - 1);
}

// Every offset a rule gives. The grammar keeps the offsets it writes within
// the limit, but daylight time without an offset of its own is an hour past
// standard time: 24:59:59 east would make it 25:59:59.
bool withinOffsetLimit(const ZoneRule& rule) {
  return withinOffsetLimit(rule.standardOffset) &&
         (!rule.daylight || withinOffsetLimit(rule.daylight->offset));
}

// The rule a TZ string gives, whatever its offsets.
std::optional<ZoneRule> readRule(std::string_view text) {
  if (!takeName(text)) return std::nullopt;
  const auto standard = takeOffset(text);
  if (!standard) return std::nullopt;
  ZoneRule rule{*standard, std::nullopt};
  if (text.empty()) return rule;
  if (!takeName(text)) return std::nullopt;
  rule.daylight = takeDaylight(text, rule.standardOffset);
  if (!rule.daylight || !text.empty()) return std::nullopt;
  return rule;
}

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

// The instant on a UTC clock. Done here because the C library's gmtime
// loads the zone data even for UTC.
ZonedTime utcTime(std::time_t instant) {
  using namespace std::chrono;
  const sys_seconds time{seconds(instant)};
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()),
          static_cast<int>(clock.seconds().count()),
          0};
}

}  // namespace

std::optional<ZoneRule> parseZoneRule(std::string_view text) {
  const auto rule = readRule(text);
  if (rule && !withinOffsetLimit(*rule)) return std::nullopt;
  return rule;
}

long ruleOffset(const ZoneRule& rule, std::int64_t instant) {
  if (!rule.daylight) return rule.standardOffset;
  const DaylightRule& daylight = *rule.daylight;
  // One 400-year cycle from 1970 stands for every other, and keeps the
  // arithmetic far from overflow.
  const std::int64_t t = floorMod(instant, kDaysPerCycle * kSecondsPerDay);
  const std::chrono::year year = yearOf(t);
  // What holds is what the latest change at or before t set. A change may
  // fall up to eight days into a neighbouring year, so two years back and
  // one ahead give it. Of two changes at one instant the later in the
  // calendar wins: daylight time that ends as next year's begins (a
  // permanent rule such as 0/0,J365/25) never shows standard time.
  bool inDaylight = false;
  std::int64_t latest = std::numeric_limits<std::int64_t>::min();
  for (auto y = year - std::chrono::years(2); y <= year + std::chrono::years(1);
       ++y) {
    const std::int64_t start =
        changeInstant(y, daylight.start, rule.standardOffset);
    const std::int64_t end = changeInstant(y, daylight.end, daylight.offset);
    if (start <= t && start >= latest) {
      latest = start;
      inDaylight = true;
    }
    if (end <= t && end >= latest) {
      latest = end;
      inDaylight = false;
    }
  }
  return inDaylight ? daylight.offset : rule.standardOffset;
}

std::optional<Zone> parseZone(std::string_view bytes) {
  const auto first = parseHeader(bytes);
  if (!first) return std::nullopt;
  std::string_view rest = bytes.substr(kHeaderBytes);
  const std::uint64_t firstBlock = first->blockBytes(4);
  if (firstBlock > rest.size()) return std::nullopt;
  if (first->version == 0)
    return parseBlock(rest.substr(0, firstBlock), *first, 4);

  // Version 2 and later repeat the data with 64-bit times, then a footer.
  rest.remove_prefix(firstBlock);
  const auto second = parseHeader(rest);
  if (!second) return std::nullopt;
  rest.remove_prefix(kHeaderBytes);
  const std::uint64_t secondBlock = second->blockBytes(8);
  if (secondBlock > rest.size()) return std::nullopt;
  auto zone = parseBlock(rest.substr(0, secondBlock), *second, 8);
  const auto footer = footerText(rest.substr(secondBlock));
  if (!zone || !footer) return std::nullopt;
  // A footer that is no rule is dropped; one that is a rule but gives an
  // offset past the limit makes the zone as unusable as such a time type.
  zone->rule = readRule(*footer);
  if (zone->rule && !withinOffsetLimit(*zone->rule)) return std::nullopt;
  return zone;
}

std::optional<Zone> loadZone(const std::string& path) {
  const std::optional<FileBytes> bytes = readZoneFile(path);
  if (!bytes) return std::nullopt;
  return parseZone(bytes->view());
}

long zoneOffset(const Zone& zone, std::int64_t instant) {
  const std::vector<std::int64_t>& times = zone.transitions;
  if (times.empty() || instant < times.front()) return zone.initialOffset;
  if (zone.rule && instant >= times.back())
    return ruleOffset(*zone.rule, instant);
  const auto after = std::upper_bound(times.begin(), times.end(), instant);
  return zone.offsetsAfter[static_cast<std::size_t>(after - times.begin() - 1)];
}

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

}  // namespace linkpeel::logging
