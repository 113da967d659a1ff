// SPDX-License-Identifier: MIT
// End-to-end tests of the fatal record: URLs that fail to parse
// (cases/parse_errors.cases), the terminal layout (cases/terminal.cases),
// and the time zone of the record's timestamp.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_file.h"
#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {
namespace {

INSTANTIATE_TEST_SUITE_P(ParseErrors, CaseFileTest,
                         testing::ValuesIn(casesFrom("parse_errors.cases")),
                         caseName<Case>);
INSTANTIATE_TEST_SUITE_P(Terminal, CaseFileTest,
                         testing::ValuesIn(casesFrom("terminal.cases")),
                         caseName<Case>);

// Time zone of the record's timestamp.

struct ZoneCase {
  std::string name;
  std::vector<std::string> env;
  std::optional<std::string> suffix;  // none: what /etc/localtime gives
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
  *os << c.name << ": env " << listed(c.env);
}

std::string offsetSuffix(long seconds) {
  if (seconds == 0) return "Z";
  char text[32];
  long magnitude = seconds < 0 ? -seconds : seconds;
  std::snprintf(text, sizeof text, "%c%02ld:%02ld", seconds < 0 ? '-' : '+',
                magnitude / 3600, magnitude / 60 % 60);
  return text;
}

// The offset of /etc/localtime at the given instant, as the C library reads
// it when TZ is not set.
std::string localZoneSuffix(std::time_t at) {
  std::optional<std::string> saved;
  if (const char* tz = std::getenv("TZ")) saved = tz;
  unsetenv("TZ");
  tzset();
  std::tm local{};
  localtime_r(&at, &local);
  if (saved) setenv("TZ", saved->c_str(), 1);
  tzset();
  return offsetSuffix(local.tm_gmtoff);
}

const ZoneCase kZones[] = {
    {"utc", {"TZ=UTC"}, "Z"},
    {"empty_means_utc", {"TZ="}, "Z"},
    {"east_half_hour", {"TZ=Asia/Kolkata"}, "+05:30"},
    {"west", {"TZ=Etc/GMT+5"}, "-05:00"},
    {"zero_offset_zone_not_named_utc", {"TZ=Africa/Abidjan"}, "Z"},
    {"rule_text_is_no_zone_file", {"TZ=EST5"}, "Z"},
    {"unknown_zone", {"TZ=Nowhere/City"}, "Z"},
    {"absent_reads_etc_localtime", {}, std::nullopt},
};

// Whether text holds shape at the offset, 'd' standing for any ASCII digit
// and every other character for itself.
bool fitsShape(std::string_view text, size_t at, std::string_view shape) {
  if (text.size() < at || text.size() - at < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = text[at + i];
    if (shape[i] == 'd' ? c < '0' || c > '9' : c != shape[i]) return false;
  }
  return true;
}

class ZoneTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneTest, TimestampOffset) {
  const ZoneCase& c = GetParam();
  std::time_t before = std::time(nullptr);
  Outcome o = runBinary({"linkpeel", "--url", ":x"}, c.env);
  std::time_t after = std::time(nullptr);
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(ending(o), exitStatus(1));

  // time="YYYY-MM-DDTHH:MM:SS" and Z or +HH:MM / -HH:MM, then the rest.
  constexpr std::string_view kHead = "time=\"";
  constexpr std::string_view kTail =
      "\" level=fatal msg=\"parse :x: missing protocol scheme\"\n";
  const std::string_view err = o.err;
  const bool zulu = fitsShape(err, kHead.size() + 19, "Z");
  ASSERT_TRUE(err.starts_with(kHead) &&
              fitsShape(err, kHead.size(), "dddd-dd-ddTdd:dd:dd") &&
              (zulu || fitsShape(err, kHead.size() + 19, "+dd:dd") ||
               fitsShape(err, kHead.size() + 19, "-dd:dd")) &&
              err.substr(kHead.size() + 19 + (zulu ? 1 : 6)) == kTail)
      << escaped(o.err);
  auto number = [&](size_t at, size_t digits) {
    return std::stoi(std::string(err.substr(kHead.size() + at, digits)));
  };
  const std::string suffix(err.substr(kHead.size() + 19, zulu ? 1 : 6));
  std::string expected = c.suffix ? *c.suffix : localZoneSuffix(before);
  EXPECT_EQ(suffix, expected);

  // The wall-clock digits belong to that offset: taken back to UTC they give
  // the instant of the run, fraction dropped.
  std::tm fields{};
  fields.tm_year = number(0, 4) - 1900;
  fields.tm_mon = number(5, 2) - 1;
  fields.tm_mday = number(8, 2);
  fields.tm_hour = number(11, 2);
  fields.tm_min = number(14, 2);
  fields.tm_sec = number(17, 2);
  long offset = 0;
  if (!zulu) {
    offset = (number(20, 2) * 60L + number(23, 2)) * 60;
    if (suffix[0] == '-') offset = -offset;
  }
  std::time_t at = timegm(&fields) - offset;
  EXPECT_GE(at, before);
  EXPECT_LE(at, after);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneTest, testing::ValuesIn(kZones),
                         caseName<ZoneCase>);

}  // namespace
}  // namespace linkpeel::e2e
