// SPDX-License-Identifier: MIT
// End-to-end tests of the fatal record: URLs that fail to parse
// (cases/parse_errors.cases), the terminal layout (cases/terminal.cases),
// the time zone of the record's timestamp, and TZ values that name no zone.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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
#include "linkpeel/platform/testing/inotify_looks.h"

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

// The whole seconds of the clock the tool reads. std::time may read the
// kernel's coarse clock, which can still show the last second when the tool's
// CLOCK_REALTIME already shows the next.
std::time_t realtimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

class ZoneTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneTest, TimestampOffset) {
  const ZoneCase& c = GetParam();
  std::time_t before = realtimeSeconds();
  Outcome o = runBinary({"linkpeel", "--url", ":x"}, c.env);
  std::time_t after = realtimeSeconds();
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

// A TZif 2 file with one time type, +01:00 from 1990 on, and the rule as
// its footer: the rule gives the offset of today.
std::string zoneFileWithFooter(std::string_view rule) {
  auto bigEndian = [](std::string& out, std::uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
      out += static_cast<char>(value >> shift & 0xff);
  };
  std::string out;
  for (int timeSize : {4, 8}) {
    out += "TZif2";
    out.append(15, '\0');
    for (std::uint64_t count : {0, 0, 0, 1, 1, 4}) bigEndian(out, count, 4);
    bigEndian(out, 631152000, timeSize);  // 1990-01-01
    out += '\0';                          // of type 0
    bigEndian(out, 3600, 4);
    out.append(2, '\0');  // standard time, designation 0
    out.append("AAA\0", 4);
  }
  return out + "\n" + std::string(rule) + "\n";
}

// Daylight time without an offset of its own is an hour past standard
// time; from 24:59:59 east that gave records stamped +25:59. Such a zone
// now means UTC, as one whose time types go past 24:59:59.
TEST(ZoneFile, FooterOffsetPastTheLimitMeansUTC) {
  const struct {
    std::string rule, suffix;
  } kCases[] = {
      {"AAA-24:59:59BBB,0/0,J365/25", "Z"},
      {"AAA-24BBB,J1/0,J365/24", "Z"},
      {"AAA-23:59:59BBB,0/0,J365/25", "+24:59"},
      {"<+0530>-5:30", "+05:30"},
  };
  const std::string path = testing::TempDir() + "e2e_zone_footer_" +
                           std::to_string(getpid()) + ".tzif";
  for (const auto& c : kCases) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = zoneFileWithFooter(c.rule);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    Outcome o = runBinary({"linkpeel", "--url", ":x"}, {"TZ=" + path});
    ASSERT_EQ(o.setupError, "");
    EXPECT_EQ(ending(o), exitStatus(1));
    EXPECT_TRUE(fitsShape(o.err, 25, c.suffix + "\" level=fatal"))
        << c.rule << ": " << escaped(o.err);
  }
  std::remove(path.c_str());
}

// The tool looks at what TZ names before it opens it: a FIFO (opening it
// would release a writer waiting for a reader) and a file of size 0 (as
// /proc's files report, whose reading can take bytes away) are never
// opened, as inotify sees from outside (where it tells a look from an
// open); a zone file is.
TEST(ZoneFile, OnlyARegularFileWithBytesIsOpened) {
  const bool looksSeen =
      platform::inotifyReportsLooks(testing::TempDir() + "e2e_zone_probe_");
  const std::string stem =
      testing::TempDir() + "e2e_zone_watched_" + std::to_string(getpid());
  const std::string fifo = stem + ".fifo", empty = stem + ".empty";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::FILE* created = std::fopen(empty.c_str(), "w");
  ASSERT_NE(created, nullptr);
  std::fclose(created);
  const std::string zone = "/usr/share/zoneinfo/Asia/Kolkata";
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  const struct {
    std::string path, suffix;
    bool opened;
  } kCases[] = {
      {fifo, "Z", false}, {empty, "Z", false}, {zone, "+05:30", true}};
  for (const auto& c : kCases) {
    const int wd = inotify_add_watch(watch, c.path.c_str(), IN_OPEN);
    ASSERT_GE(wd, 0) << c.path;
    Outcome o = runBinary({"linkpeel", "--url", ":x"}, {"TZ=" + c.path});
    ASSERT_EQ(o.setupError, "");
    EXPECT_EQ(ending(o), exitStatus(1));
    EXPECT_TRUE(fitsShape(o.err, 25, c.suffix + "\" level=fatal"))
        << c.path << ": " << escaped(o.err);
    alignas(inotify_event) char events[4096];
    const ssize_t n = read(watch, events, sizeof events);
    if (c.opened || !looksSeen) {
      EXPECT_EQ(n > 0, c.opened) << c.path;
    }
    inotify_rm_watch(watch, wd);
    while (read(watch, events, sizeof events) > 0) {
    }
  }
  close(watch);
  std::remove(fifo.c_str());
  std::remove(empty.c_str());
}

}  // namespace
}  // namespace linkpeel::e2e
