// SPDX-License-Identifier: MIT
// End-to-end tests of the fatal record: URLs that fail to parse
// (cases/parse_errors.cases), the terminal layout (cases/terminal.cases),
// the time zone of the record's timestamp, and TZ values that name no zone.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

// A TZ that names no regular file means UTC, at once: a FIFO or a silent
// standard input made the tool wait forever before its record, and
// /dev/stdout on a pipe made it read, and swallow, its own output.
struct UnloadableZoneCase {
  std::string name;
  std::vector<std::string> argv;
  std::string tz;
  bool silentStdin;
  std::string out;  // what standard output must still receive
};

void PrintTo(const UnloadableZoneCase& c, std::ostream* os) {
  *os << c.name << ": TZ=" << c.tz;
}

class UnloadableZoneTest : public testing::TestWithParam<UnloadableZoneCase> {
 protected:
  static void SetUpTestSuite() {
    fifo_ = testing::TempDir() + "e2e_zone_fifo_" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0) << fifo_;
  }
  static void TearDownTestSuite() { std::remove(fifo_.c_str()); }
  static std::string fifo_;
};
std::string UnloadableZoneTest::fifo_;

const UnloadableZoneCase kUnloadableZones[] = {
    {"fifo", {"linkpeel", "--url", ":x"}, "{FIFO}", false, ""},
    {"stdin_silent_pipe", {"linkpeel", "--url", ":x"}, "/dev/stdin", true, ""},
    {"directory", {"linkpeel", "--url", ":x"}, "/", false, ""},
    {"directory_under_zoneinfo", {"linkpeel", "--url", ":x"}, "America", false,
     ""},
    {"character_device", {"linkpeel", "--url", ":x"}, "/dev/zero", false, ""},
    {"stdout_pipe_keeps_the_usage_text",
     {"linkpeel", "--nosuch"},
     "/dev/stdout",
     false,
     rootUsage("flag provided but not defined: -nosuch")},
};

TEST_P(UnloadableZoneTest, IsUTCAtOnce) {
  const UnloadableZoneCase& c = GetParam();
  const std::string tz = c.tz == "{FIFO}" ? fifo_ : c.tz;
  Outcome o = run({.argv = c.argv,
                   .env = {"TZ=" + tz},
                   .silentStdin = c.silentStdin,
                   .timeLimit = std::chrono::seconds(5)});
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(ending(o), exitStatus(1));
  EXPECT_TRUE(sameBytes(o.out, c.out));
  static const std::regex kUTCRecord(
      R"re(time="\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ" level=fatal msg=.*\n)re");
  EXPECT_TRUE(std::regex_match(o.err, kUTCRecord)) << escaped(o.err);
}

INSTANTIATE_TEST_SUITE_P(Zones, UnloadableZoneTest,
                         testing::ValuesIn(kUnloadableZones),
                         caseName<UnloadableZoneCase>);

}  // namespace
}  // namespace linkpeel::e2e
