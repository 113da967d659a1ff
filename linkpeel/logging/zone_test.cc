// SPDX-License-Identifier: MIT
#include "linkpeel/logging/zone.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "linkpeel/logging/record.h"
#include "linkpeel/logging/zone_file.h"
#include "linkpeel/platform/testing/inotify_looks.h"

namespace linkpeel::logging {
namespace {

// "2024-03-10T07:00:00Z" as an instant.
std::int64_t utc(const char* text) {
  // The scan's result is not checked, so text must have exactly this form; fields it failed to
  // fill would stay zero.
  std::tm tm{};
  std::sscanf(text, "%d-%d-%dT%d:%d:%dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
              &tm.tm_hour, &tm.tm_min, &tm.tm_sec);
  // A std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // Reads the fields as UTC whatever TZ says, so the result holds even after MatchesTheCLibrary
  // has changed TZ for the process.
  return timegm(&tm);
}

// Most changes are tested by the second before and the second itself. In 2024 EST5EDT starts on
// March 10 at 02:00 standard time, 07:00Z, and ends on November 3 at 02:00 daylight time, 06:00Z.
// An hour count such as M3.1.0/167 runs on from its date: Sunday March 3 plus 6 days 23 hours is
// March 9, 23:00.
TEST(ParseZoneRule, GivesTheOffsetAtAnInstant) {
  const struct {
    const char *rule, *at;
    long offset;
  } kCases[] = {
      {"<+0530>-5:30", "2024-01-01T00:00:00Z", 19800},
      {"AAA3:30:15", "2024-01-01T00:00:00Z", -12615},
      {"<-03>+3", "2024-01-01T00:00:00Z", -10800},
      // Start and end at the local time of the clock they end.
      {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10T06:59:59Z", -18000},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10T07:00:00Z", -14400},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-11-03T05:59:59Z", -14400},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-11-03T06:00:00Z", -18000},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", "2024-01-15T00:00:00Z", 39600},
      // Southern hemisphere: daylight time spans the new year.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-01-15T00:00:00Z", 39600},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-04-06T15:59:59Z", 39600},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-04-06T16:00:00Z", 36000},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-10-05T15:59:59Z", 36000},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-10-05T16:00:00Z", 39600},
      // Negative daylight time; M10.5.0 is the fourth Sunday in 2024.
      {"IST-1GMT0,M10.5.0,M3.5.0/1", "2024-03-31T00:59:59Z", 0},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", "2024-03-31T01:00:00Z", 3600},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", "2024-10-27T00:59:59Z", 3600},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", "2024-10-27T01:00:00Z", 0},
      // Permanent daylight time, across the end of a year and a leap year.
      {"EST5EDT,0/0,J365/25", "2024-07-01T00:00:00Z", -14400},
      {"EST5EDT,0/0,J365/25", "2025-01-01T04:59:59Z", -14400},
      {"EST5EDT,0/0,J365/25", "2025-01-01T05:00:00Z", -14400},
      // J60 is March 1 even in a leap year; day 59 counts February 29.
      {"AAA0BBB,J60/0,J300/0", "2024-02-29T23:59:59Z", 0},
      {"AAA0BBB,J60/0,J300/0", "2024-03-01T00:00:00Z", 3600},
      {"AAA0BBB,59/0,300/0", "2024-02-28T23:59:59Z", 0},
      {"AAA0BBB,59/0,300/0", "2024-02-29T00:00:00Z", 3600},
      // Times before midnight and days past the date.
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "2024-03-31T00:59:59Z", -7200},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "2024-03-31T01:00:00Z", -3600},
      {"AAA0BBB,M3.1.0/167,M10.1.0/-167", "2024-03-09T22:59:59Z", 0},
      {"AAA0BBB,M3.1.0/167,M10.1.0/-167", "2024-03-09T23:00:00Z", 3600},
      {"AAA0BBB,M3.1.0/167,M10.1.0/-167", "2024-09-28T23:59:59Z", 3600},
      {"AAA0BBB,M3.1.0/167,M10.1.0/-167", "2024-09-29T00:00:00Z", 0},
      // The calendar repeats every 400 years: far instants behave alike.
      {"EST5EDT,M3.2.0,M11.1.0", "2424-03-10T07:00:00Z", -14400},
      {"EST5EDT,M3.2.0,M11.1.0", "1624-03-10T06:59:59Z", -18000},
  };
  for (const auto& c : kCases) {
    const auto rule = parseZoneRule(c.rule);
    // An assertion, since the next line dereferences the rule; a failure here ends the whole test,
    // not just this case.
    ASSERT_TRUE(rule) << c.rule;
    EXPECT_EQ(ruleOffset(*rule, utc(c.at)), c.offset)
        << c.rule << " at " << c.at;
  }
}

// The 400-year cycle is taken with a floor modulo that must hold at the
// very ends of the range.
TEST(ParseZoneRule, GivesAnOffsetAtEveryInstant) {
  const auto rule = parseZoneRule("EST5EDT,M3.2.0,M11.1.0");
  ASSERT_TRUE(rule);
  // The instants -1 and 0 lie on either side of the epoch, where a truncating remainder would turn
  // negative and a floor modulo does not.
  for (std::int64_t instant :
       {std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::min() + 1, std::int64_t{-1},
        std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
    const long offset = ruleOffset(*rule, instant);
    // Checks only that one of the rule's two offsets comes back, not which of them is in force at
    // such far instants.
    EXPECT_TRUE(offset == -18000 || offset == -14400) << instant;
  }
}

// Many of these texts are one step outside a limit: a two-letter name, 25 hours, minute 60, month
// 13, week 6, weekday 7, J0, day 366 and 168 hours. Others stop early, after the start date for
// instance, or carry a character too many.
TEST(ParseZoneRule, RejectsTextThatIsNoUsableRule) {
  for (const char* text :
       {"", "EST", "ES5", "<AB>5", "<A_B>5", "<ABC5", "EST25", "EST5:60",
        "EST5 ", "EST5EDT",  // daylight time without its dates
        "EST5EDT,M3.2.0", "EST5EDT,M3.2.0,M11.1.0x", "EST5EDT,M13.2.0,M11.1.0",
        "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,J0,J365",
        "EST5EDT,366,J365", "EST5EDT,M3.2.0/168,M11.1.0"}) {
    // The quotes make the empty text and the trailing space visible in a failure message.
    EXPECT_FALSE(parseZoneRule(text)) << '"' << text << '"';
  }
}

// Daylight time without an offset of its own is an hour past standard
// time; that sum is held to 24:59:59 as the written offsets are.
TEST(ParseZoneRule, HoldsEveryOffsetToWhatAClockCanShow) {
  const struct {
    const char* rule;
    std::optional<long> daylight;  // none: refused
  } kCases[] = {
      {"AAA-24:59:59BBB,0/0,J365/25", std::nullopt},
      {"AAA-24BBB,M3.2.0,M11.1.0", std::nullopt},  // 25:00
      {"AAA-24:00:01BBB,J1,J2", std::nullopt},
      {"AAA-24BBB-24,M3.2.0,M11.1.0", 86400},  // written: no hour added
      {"AAA-23:59:59BBB,0/0,J365/25", 89999},
      {"AAA-24:59:59BBB-24:59:59,M3.2.0,M11.1.0", 89999},
      {"AAA24:59:59BBB,M3.2.0,M11.1.0", -86399},  // west: an hour less
      {"AAA24:59:59BBB24:59:59,M3.2.0,M11.1.0", -89999},
  };
  for (const auto& c : kCases) {
    const auto rule = parseZoneRule(c.rule);
    ASSERT_EQ(rule.has_value(), c.daylight.has_value()) << c.rule;
    if (rule) {
      EXPECT_EQ(rule->daylight->offset, *c.daylight) << c.rule;
    }
  }
  const auto standardOnly = parseZoneRule("<+2459>-24:59:59");
  ASSERT_TRUE(standardOnly);
  EXPECT_EQ(standardOnly->standardOffset, 89999);
}

// What a TZif file holds, written as zic writes it: the 32-bit block
// holds only the transitions that fit in 32 bits.
struct TZifContents {
  char version = '2';
  // By default type 0 (3600) holds before 1000, type 1 (7200) from 1000, type 2 (10800) from 2000,
  // and the footer gives 18000. The four offsets differ, so a result shows which part of the file
  // it came from.
  std::vector<std::int64_t> times = {1000, 2000};
  // Indexes into offsets, one for each entry of times; tzifBlock reads both lists with the same
  // index, so this one must not be shorter.
  std::vector<unsigned char> types = {1, 2};
  std::vector<std::int32_t> offsets = {3600, 7200, 10800};
  // Written as it stands, line feeds included, so that a test can leave one out.
  std::string footer = "\n<+05>-5\n";
  std::uint32_t leapCount = 0;
};

// Most significant byte first: 1000 in 4 bytes gives 00 00 03 e8. Higher bits are dropped, so a
// negative number cast to 64 bits keeps its two's complement form in 4 bytes as well.
void appendBigEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out += static_cast<char>(value >> shift & 0xff);
}

// One header and its data block, with times of timeSize bytes, 4 or 8. Indexes are kept rather
// than times, so that each time stays with its type and the header's count matches what is
// written.
std::string tzifBlock(const TZifContents& p, int timeSize) {
  std::vector<std::size_t> kept;
  // A time fits when narrowing leaves it unchanged: 5000000000 would become 705032704, so the
  // 32-bit block leaves it out.
  for (std::size_t i = 0; i < p.times.size(); ++i)
    if (timeSize == 8 || p.times[i] == static_cast<std::int32_t>(p.times[i]))
      kept.push_back(i);
  std::string out = "TZif";
  out += p.version;
  // Reserved bytes. With the magic and the version they put the counts at byte 20, which withCount
  // relies on.
  out.append(15, '\0');
  // In the order the format fixes: isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt. The
  // casts to std::size_t give the braced list a single element type, which the loop needs.
  for (std::uint64_t count :
       {std::size_t{0}, std::size_t{0}, std::size_t{p.leapCount}, kept.size(),
        p.offsets.size(), std::size_t{1}})
    appendBigEndian(out, count, 4);
  for (std::size_t i : kept)
    appendBigEndian(out, static_cast<std::uint64_t>(p.times[i]), timeSize);
  for (std::size_t i : kept) out += static_cast<char>(p.types[i]);
  for (std::int32_t offset : p.offsets) {
    appendBigEndian(out, static_cast<std::uint32_t>(offset), 4);
    out.append(2, '\0');  // not daylight time; designation 0
  }
  // The single designation byte that charcnt announces: an empty name, shared by all the types.
  out += '\0';
  // Each record is a time and the running total of leap seconds, so it takes 8 bytes in the 32-bit
  // block and 12 in the 64-bit one.
  for (std::uint32_t i = 0; i < p.leapCount; ++i) {
    appendBigEndian(out, 78796800 + i * 15897600, timeSize);
    appendBigEndian(out, i + 1, 4);
  }
  return out;
}

std::string tzif(const TZifContents& p) {
  std::string out = tzifBlock(p, 4);
  // A version 1 file ends after the 32-bit block; only later versions have the second block and
  // the footer.
  if (p.version != '\0') out += tzifBlock(p, 8) + p.footer;
  return out;
}

// A count in the header that starts at `at`: 0 isutcnt ... 5 charcnt.
std::string withCount(std::string bytes, std::size_t at, int count,
                      std::uint32_t value) {
  std::string field;
  appendBigEndian(field, value, 4);
  // Overwrites 4 bytes in place, so the data no longer agrees with the header. Count 3 of the
  // first header, timecnt, is at bytes 32 to 35.
  return bytes.replace(at + 20 + 4 * count, 4, field);
}

std::optional<Zone> loadBytes(const std::string& bytes) {
  // A file of its own for each process: ctest runs tests side by side.
  const std::string path =
      testing::TempDir() + "zone_test_" + std::to_string(getpid()) + ".tzif";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before loadZone opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  auto zone = loadZone(path);
  std::remove(path.c_str());
  return zone;
}

TEST(LoadZone, ReadsTheOffsetAtAnInstant) {
  TZifContents v1, emptyFooter, noDates, badFooter, noTransitions, leap, wide,
      version4, trailing;
  v1.version = '\0';
  emptyFooter.footer = "\n\n";
  noDates.footer = "\nEST5EDT\n";
  badFooter.footer = "\nnot a rule\n";
  // With no transitions type 0 applies even though the footer is still there, hence 3600 and not
  // 18000 in the table.
  noTransitions.times = {};
  noTransitions.types = {};
  leap.leapCount = 2;
  // The second time is only in the 64-bit block. A reader that used the 32-bit one would take 1000
  // for the last transition and answer 4999999999 from the footer, with 18000 instead of 7200.
  wide.times = {1000, 5000000000};
  version4.version = '4';
  trailing.footer = "\n<+05>-5\nlater data";
  const struct {
    const char* name;
    TZifContents contents;
    std::int64_t at;
    long offset;
  } kCases[] = {
      {"before the first transition: type 0", {}, 999, 3600},
      {"at a transition", {}, 1000, 7200},
      {"just before the next", {}, 1999, 7200},
      {"at the last: the footer", {}, 2000, 18000},
      {"empty footer: the last transition lasts", emptyFooter, 5000, 10800},
      {"footer without dates: the last lasts", noDates, 5000, 10800},
      {"unreadable footer: the last lasts", badFooter, 5000, 10800},
      {"version 1 has no footer", v1, 5000, 10800},
      {"version 2 reads 64-bit times", wide, 4999999999, 7200},
      {"later versions read alike", version4, 2000, 18000},
      {"no transitions: type 0", noTransitions, 5000, 3600},
      {"leap seconds change no offset", leap, 1500, 7200},
      {"bytes after the footer are ignored", trailing, 2000, 18000},
  };
  for (const auto& c : kCases) {
    const auto zone = loadBytes(tzif(c.contents));
    ASSERT_TRUE(zone) << c.name;
    EXPECT_EQ(zoneOffset(*zone, c.at), c.offset) << c.name;
  }
}

TEST(LoadZone, RefusesWhatIsNoUsableZone) {
  const std::string good = tzif({});
  // Searching from byte 4 skips the first magic. The second header starts at 73: 44 bytes of
  // header, 8 of times, 2 of type indexes, 18 of types and 1 of designations.
  const std::size_t second = good.find("TZif", 4);
  TZifContents badIndex, noTypes, unordered, bareFooter, openFooter;
  // Three types exist, so 2 is the last valid index.
  badIndex.types = {1, 3};
  // The transitions go too, so that the lack of types is the only fault and not also an index out
  // of range.
  noTypes.offsets = {};
  noTypes.times = {};
  noTypes.types = {};
  unordered.times = {2000, 1000};
  bareFooter.footer = "<+05>-5";
  openFooter.footer = "\n<+05>-5";
  std::string badMagic = good;
  badMagic[3] = 'F';
  std::string version1 = good;
  version1[4] = '1';
  // Each case spoils one thing in a zone that otherwise loads. Cutting 12 bytes removes the 9-byte
  // footer and 3 bytes of the block. One leap record needs 12 bytes where only the footer's 9 are
  // left. The file over 1 MiB has only line feeds after its footer, which would be ignored, so its
  // size alone refuses it.
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"empty", ""},
      {"truncated header", good.substr(0, 43)},
      {"bad magic", badMagic},
      {"version 1 written as '1'", version1},
      {"truncated 32-bit block", good.substr(0, 50)},
      {"no second header", good.substr(0, second)},
      {"truncated 64-bit block", good.substr(0, good.size() - 12)},
      {"timecnt overruns the file", withCount(good, 0, 3, 0xffffffff)},
      {"charcnt overruns the file", withCount(good, second, 5, 1000)},
      {"leapcnt overruns the file", withCount(good, second, 2, 1)},
      {"isstdcnt neither 0 nor typecnt", withCount(good, second, 1, 1)},
      {"no designations", withCount(good, second, 5, 0)},
      {"type index beyond typecnt", tzif(badIndex)},
      {"no time types", tzif(noTypes)},
      {"transitions out of order", tzif(unordered)},
      {"footer without line feeds", tzif(bareFooter)},
      {"footer without its closing line feed", tzif(openFooter)},
      {"over 1 MiB", good + std::string(kMaxZoneFileBytes, '\n')},
  };
  for (const auto& c : kCases) EXPECT_FALSE(loadBytes(c.bytes)) << c.name;
  EXPECT_FALSE(loadZone(testing::TempDir() + "no_such_zone"));
}

TEST(LoadZone, HoldsTimeTypeOffsetsToWhatAClockCanShow) {
  // 24:59:59 is 86400 + 3540 + 59 = 89999 seconds, so 90000 is the first value refused. The lowest
  // 32-bit value is written as a difference because 2147483648 does not fit in an int.
  const struct {
    std::int32_t offset;
    bool loads;
  } kCases[] = {
      {89999, true},       {-89999, true},  // +-24:59:59
      {90000, false},      {-90000, false},
      {2147483647, false}, {-2147483647 - 1, false},
  };
  for (const auto& c : kCases) {
    for (std::size_t type : {0, 1}) {  // before the transitions, and after
      TZifContents contents;
      // The other offsets and the footer stay valid, so only this type can decide whether the zone
      // loads.
      contents.offsets[type] = c.offset;
      EXPECT_EQ(loadBytes(tzif(contents)).has_value(), c.loads)
          << c.offset << " as type " << type;
    }
  }
}

// A footer whose daylight offset defaults to 25:59:59 gave records such as
// time="2026-12-21T16:00:07+25:59"; now such a zone is refused whole, as a
// time type past the limit is, while a footer that is no rule at all is
// only dropped.
TEST(LoadZone, HoldsFooterOffsetsToWhatAClockCanShow) {
  const struct {
    const char* footer;
    std::optional<long> offset;  // at the last transition; none: refused
  } kCases[] = {
      {"\nAAA-24:59:59BBB,0/0,J365/25\n", std::nullopt},
      {"\nAAA-24BBB,M3.2.0/2,M11.1.0/2\n", std::nullopt},
      {"\nAAA-23:59:59BBB,0/0,J365/25\n", 89999},
      {"\n<+2459>-24:59:59\n", 89999},
      {"\nAAA-25\n", 10800},  // no rule: the last transition lasts
  };
  for (const auto& c : kCases) {
    TZifContents contents;
    contents.footer = c.footer;
    const auto zone = loadBytes(tzif(contents));
    ASSERT_EQ(zone.has_value(), c.offset.has_value()) << c.footer;
    if (zone) {
      EXPECT_EQ(zoneOffset(*zone, 2000), *c.offset) << c.footer;
    }
  }
}

// Anything but a regular file gives no zone, at once: reading a FIFO, a
// terminal or a pipe would wait, or take bytes meant for someone else.
TEST(LoadZone, ReadsOnlyRegularFiles) {
  const std::string fifo =
      testing::TempDir() + "zone_fifo_" + std::to_string(getpid());
  // Nobody opens the FIFO for writing, so a loadZone that opened it for reading in the usual way
  // would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(loadZone(fifo));
  std::remove(fifo.c_str());
  EXPECT_FALSE(loadZone(testing::TempDir()));  // a directory
  EXPECT_FALSE(loadZone("/dev/null"));
  EXPECT_FALSE(loadZone("/dev/zero"));
}

// Only a regular file that has bytes is opened: opening a FIFO releases a
// writer waiting for a reader, opening some devices acts on them, and a file
// that reports size 0, as those of /proc do, can hold bytes that reading
// takes away (the kernel's log). inotify sees every open from outside, and
// where it reports looks as opens, every read.
TEST(LoadZone, LooksBeforeItOpens) {
  const std::string stem =
      testing::TempDir() + "zone_watched_" + std::to_string(getpid());
  const std::string fifo = stem + ".fifo", empty = stem + ".empty",
                    zone = stem + ".tzif";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(empty, std::ios::binary).flush();
  std::ofstream(zone, std::ios::binary) << tzif({});
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  const std::uint32_t events =
      platform::inotifyReportsLooks(testing::TempDir() + "zone_probe_")
          ? IN_ACCESS
          : IN_OPEN | IN_ACCESS;
  std::map<int, std::string> names;
  for (const std::string& path : {fifo, empty, zone})
    names[inotify_add_watch(watch, path.c_str(), events)] = path;
  ASSERT_EQ(names.count(-1), 0u);

  EXPECT_FALSE(loadZone(fifo));
  EXPECT_FALSE(loadZone(empty));
  EXPECT_TRUE(loadZone(zone));  // and the watch sees it opened and read

  std::set<std::string> touched;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      touched.insert(names[event->wd]);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  for (const std::string& path : {fifo, empty, zone}) std::remove(path.c_str());
  EXPECT_EQ(touched, std::set<std::string>{zone});
}

// The two named zones must be installed, since a zone that cannot be loaded reads as UTC. EST5
// does so too: it is a valid rule, but TZ values are taken as names of files only.
TEST(ZonedTime, PicksTheZoneFromTZ) {
  const std::time_t instant = 1766232309;  // 2025-12-20T12:05:09Z
  EXPECT_EQ(timestampText(zonedTime(instant, "UTC")), "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "")), "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "EST5")), "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "Nowhere/City")),
            "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "Asia/Kolkata")),
            "2025-12-20T17:35:09+05:30");
  EXPECT_EQ(timestampText(zonedTime(instant, ":America/New_York")),
            "2025-12-20T07:05:09-05:00");
}

TEST(ZonedTime, UTCCalendarMatchesTheCLibrary) {
  // Includes a leap day, the last second of February 2100, which has no 29th, and the last second
  // of 9999. The instant -86401 needs rounding down: it is day -2 at 23:59:59.
  for (std::time_t instant :
       {std::time_t{0}, std::time_t{951782400},  // 2000-02-29
        std::time_t{1766232309}, std::time_t{4107542399}, std::time_t{-86401},
        std::time_t{253402300799}}) {
    std::tm tm{};
    gmtime_r(&instant, &tm);
    const ZonedTime ours = zonedTime(instant, "UTC");
    EXPECT_EQ(ours.year, tm.tm_year + 1900) << instant;
    EXPECT_EQ(ours.month, tm.tm_mon + 1) << instant;
    EXPECT_EQ(ours.day, tm.tm_mday) << instant;
    EXPECT_EQ(ours.hour, tm.tm_hour) << instant;
    EXPECT_EQ(ours.minute, tm.tm_min) << instant;
    EXPECT_EQ(ours.second, tm.tm_sec) << instant;
  }
  // Every day of four centuries, at noon.
  for (std::time_t day = -146097; day < 146097; day += 1) {
    // 146097 days are 400 Gregorian years (400 * 365 + 97), so the loop covers a whole cycle on
    // either side of 1970.
    const std::time_t instant = day * 86400 + 43200;
    std::tm tm{};
    gmtime_r(&instant, &tm);
    const ZonedTime ours = zonedTime(instant, "");
    // The date is packed as one number, 20240229 for instance, and the first mismatch ends the
    // test instead of reporting thousands.
    ASSERT_EQ(ours.year * 10000 + ours.month * 100 + ours.day,
              (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday)
        << instant;
  }
}

// Our reading of each installed zone against the C library's, every six hours
// from 1970 to 2100 and on either side of every change of offset.
class InstalledZone : public testing::TestWithParam<const char*> {};

// Empty when both agree, so that comparing it with "" prints the whole disagreement. The C
// library's side follows the process's TZ, which the caller must have set to the same zone.
std::string difference(const Zone& zone, std::int64_t instant) {
  const std::time_t t = instant;
  std::tm tm{};
  localtime_r(&t, &tm);
  const ZonedTime ours = timeAtOffset(t, zoneOffset(zone, instant));
  const ZonedTime theirs{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec,
                         tm.tm_gmtoff};
  if (timestampText(ours) == timestampText(theirs) &&
      ours.offsetSeconds == theirs.offsetSeconds)
    return "";
  return "at " + std::to_string(instant) + ": ours " + timestampText(ours) +
         ", the C library's " + timestampText(theirs);
}

long libraryOffset(std::int64_t instant) {
  const std::time_t t = instant;
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

TEST_P(InstalledZone, MatchesTheCLibrary) {
  const std::string path = std::string("/usr/share/zoneinfo/") + GetParam();
  if (!std::ifstream(path)) GTEST_SKIP() << path << " is not installed";
  const auto zone = loadZone(path);
  ASSERT_TRUE(zone) << path;
  // The colon and the full path make the C library read the very file loadZone read. TZ stays set
  // after the test, so each zone sets it again.
  setenv("TZ", (":" + path).c_str(), 1);
  // Needed because localtime_r is not required to look at TZ again by itself.
  tzset();
  constexpr std::int64_t kStep = 6 * 3600;
  const std::int64_t end = utc("2100-01-01T00:00:00Z");
  long previous = libraryOffset(0);
  for (std::int64_t t = 0; t <= end; t += kStep) {
    ASSERT_EQ(difference(*zone, t), "");
    const long offset = libraryOffset(t);
    // At t = 0 the offsets are equal by construction, so the search below never starts before 0.
    if (offset == previous) continue;
    // The first instant of the new offset.
    std::int64_t low = t - kStep, high = t;
    // Throughout, low has the previous offset and high does not, so high ends as the first second
    // of the new one. For Dublin in March 2024 the search starts with 00:00Z and 06:00Z on the
    // 31st and settles on 01:00:00Z, in about 15 halvings.
    while (high - low > 1) {
      const std::int64_t middle = low + (high - low) / 2;
      (libraryOffset(middle) == previous ? low : high) = middle;
    }
    previous = offset;
    // The last second of the old offset, then the first two of the new one, which catches a change
    // taken a second early or late.
    ASSERT_EQ(difference(*zone, high - 1), "");
    ASSERT_EQ(difference(*zone, high), "");
    ASSERT_EQ(difference(*zone, high + 1), "");
  }
}

// Names are relative to /usr/share/zoneinfo; a zone that is not installed is skipped, not failed.
INSTANTIATE_TEST_SUITE_P(
    Zones, InstalledZone,
    testing::Values("America/New_York", "Europe/London", "Europe/Dublin",
                    "Australia/Sydney", "Australia/Lord_Howe", "Asia/Kolkata",
                    "America/St_Johns", "Pacific/Chatham", "America/Sao_Paulo",
                    "Africa/Casablanca", "Antarctica/Troll", "Asia/Tehran",
                    "Pacific/Apia", "Etc/GMT+5", "UTC"),
    [](const testing::TestParamInfo<const char*>& info) {
      // GoogleTest allows only letters, digits and underscores here, so Etc/GMT+5 becomes
      // Etc_GMT_5. A zone with another character, such as a hyphen, needs it added below, and the
      // resulting names must stay distinct.
      std::string name = info.param;
      for (char& c : name)
        if (c == '/' || c == '+') c = '_';
      return name;
    });

}  // namespace
}  // namespace linkpeel::logging
