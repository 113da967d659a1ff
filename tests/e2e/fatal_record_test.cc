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

// A TZ that names no regular file means UTC, at once: a FIFO or a silent
// standard input made the tool wait forever before its record, and
// /dev/stdout on a pipe made it read, and swallow, its own output.
struct UnloadableZoneCase {
  std::string name;
  std::vector<std::string> argv;
  std::string tz;
  Input in;
  std::string out;  // what standard output must still receive
  std::string msg;  // the record's msg value, as written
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

constexpr const char* kNoScheme = R"("parse :x: missing protocol scheme")";

const UnloadableZoneCase kUnloadableZones[] = {
    {"fifo",
     {"linkpeel", "--url", ":x"},
     "{FIFO}",
     Input::kDevNull,
     "",
     kNoScheme},
    {"stdin_silent_pipe",
     {"linkpeel", "--url", ":x"},
     "/dev/stdin",
     Input::kSilentPipe,
     "",
     kNoScheme},
    {"directory",
     {"linkpeel", "--url", ":x"},
     "/",
     Input::kDevNull,
     "",
     kNoScheme},
    {"directory_under_zoneinfo",
     {"linkpeel", "--url", ":x"},
     "America",
     Input::kDevNull,
     "",
     kNoScheme},
    {"character_device",
     {"linkpeel", "--url", ":x"},
     "/dev/zero",
     Input::kDevNull,
     "",
     kNoScheme},
    {"stdout_pipe_keeps_the_usage_text",
     {"linkpeel", "--nosuch"},
     "/dev/stdout",
     Input::kDevNull,
     rootUsage("flag provided but not defined: -nosuch"),
     R"("flag provided but not defined: -nosuch")"},
};

TEST_P(UnloadableZoneTest, IsUTCAtOnce) {
  const UnloadableZoneCase& c = GetParam();
  const std::string tz = c.tz == "{FIFO}" ? fifo_ : c.tz;
  Outcome o = run({.argv = c.argv,
                   .env = {"TZ=" + tz},
                   .in = c.in,
                   .timeLimit = std::chrono::seconds(5)});
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(ending(o), exitStatus(1));
  EXPECT_TRUE(sameBytes(o.out, c.out));
  EXPECT_EQ(maskTimestamps(o.err), record(c.msg));
  EXPECT_TRUE(fitsShape(o.err, 6, "dddd-dd-ddTdd:dd:ddZ\"")) << escaped(o.err);
}

INSTANTIATE_TEST_SUITE_P(Zones, UnloadableZoneTest,
                         testing::ValuesIn(kUnloadableZones),
                         caseName<UnloadableZoneCase>);

}  // namespace
}  // namespace linkpeel::e2e
