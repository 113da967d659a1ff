// SPDX-License-Identifier: MIT
// End-to-end tests of the fatal record: URLs that fail to parse
// (cases/parse_errors.cases), the terminal layout (cases/terminal.cases),
// and the time zone of the record's timestamp.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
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

class ZoneTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneTest, TimestampOffset) {
  const ZoneCase& c = GetParam();
  std::time_t before = std::time(nullptr);
  Outcome o = runBinary({"linkpeel", "--url", ":x"}, c.env);
  std::time_t after = std::time(nullptr);
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(ending(o), exitStatus(1));

  static const std::regex kRecord(
      R"re(time="(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(Z|([+-])(\d\d):(\d\d))")re"
      R"( level=fatal msg="parse :x: missing protocol scheme"\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(o.err, m, kRecord)) << escaped(o.err);
  std::string expected = c.suffix ? *c.suffix : localZoneSuffix(before);
  EXPECT_EQ(m[7].str(), expected);

  // The wall-clock digits belong to that offset: taken back to UTC they give
  // the instant of the run, fraction dropped.
  std::tm fields{};
  fields.tm_year = std::stoi(m[1].str()) - 1900;
  fields.tm_mon = std::stoi(m[2].str()) - 1;
  fields.tm_mday = std::stoi(m[3].str());
  fields.tm_hour = std::stoi(m[4].str());
  fields.tm_min = std::stoi(m[5].str());
  fields.tm_sec = std::stoi(m[6].str());
  long offset = 0;
  if (m[8].matched) {
    offset = (std::stol(m[9].str()) * 60 + std::stol(m[10].str())) * 60;
    if (m[8].str() == "-") offset = -offset;
  }
  std::time_t at = timegm(&fields) - offset;
  EXPECT_GE(at, before);
  EXPECT_LE(at, after);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneTest, testing::ValuesIn(kZones),
                         caseName<ZoneCase>);

}  // namespace
}  // namespace linkpeel::e2e
