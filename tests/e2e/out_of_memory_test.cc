// SPDX-License-Identifier: MIT
// End-to-end test of a run whose memory runs out: under a limit on its
// address space (RLIMIT_AS), an allocation the tool cannot get.

#include <elf.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {
namespace {

// Whether the program names a dynamic loader, which maps the libraries (and
// a sanitizer's shadow memory) at start: what a limit leaves for the tool
// itself is then not what it sets.
bool isDynamic(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  Elf64_Ehdr header{};
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) return true;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    file.seekg(
        static_cast<std::streamoff>(header.e_phoff + i * sizeof(Elf64_Phdr)));
    if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment) ||
        segment.p_type == PT_INTERP)
      return true;
  }
  return false;
}

// A run that ended before the tool's own code: killed by SIGSEGV as exec or
// the first page of stack could not be mapped, or stopped by glibc's
// static start-up, which could not allocate its thread-local storage.
bool notStarted(const Outcome& o) {
  if (!o.out.empty()) return false;
  if (!o.exited) return o.signal == SIGSEGV && o.err.empty();
  return o.status == 127 &&
         o.err == "Fatal glibc error: Cannot allocate TLS block\n";
}

struct OutOfMemoryCase {
  std::string name;
  std::vector<std::string> argv, env;
  Stream err;
  Expected normal;  // what the run gives with room enough
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongFailing = "ftp://h:x/" + std::string(120000, 'a');
const std::string kOutOfMemory = record(R"("cannot allocate memory")");

const OutOfMemoryCase kCases[] = {
    // The record of the URL holds all of it, quoted.
    {"failing_url",
     {"linkpeel", "--url", kLongFailing},
     {"TZ=Asia/Kolkata"},
     Stream::kPipe,
     {"",
      record("\"parse " + kLongFailing + ": invalid port \\\":x\\\" after " +
             "host\""),
      1}},
    {"failing_url_on_a_terminal",
     {"linkpeel", "--url", kLongFailing},
     {},
     Stream::kTerminal,
     {"", "", 1}},
    // The option set takes a copy of the variable before the screen.
    {"help_with_a_long_environment_url",
     {"linkpeel", "--help"},
     {"LINKPEEL_URL=" + std::string(100000, 'x')},
     Stream::kPipe,
     {withURLDefault(golden("app.txt"), '"' + std::string(100000, 'x') + '"'),
      "", 0}},
};

// Raised from a limit too small to start the tool at all to one where the
// run goes as usual, the limit first leaves the tool started but short of
// an allocation: it ended by SIGABRT without a word. Now it writes a fixed
// record, "cannot allocate memory", allocating nothing (in UTC, as the
// local zone would be read into memory), and ends with status 1. Below
// that, the tool cannot start; above, the run is the usual one.
class OutOfMemoryTest : public testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(OutOfMemoryTest, EndsWithTheRecordAndStatus1) {
  if (const char* emulator = std::getenv("LINKPEEL_E2E_EMULATOR");
      emulator && *emulator)
    GTEST_SKIP() << "the limit would be the emulator's";
  if (isDynamic(binaryPath()))
    GTEST_SKIP() << binaryPath() << " is linked dynamically";
  const OutOfMemoryCase& c = GetParam();
  const bool terminal = c.err == Stream::kTerminal;
  const std::string outOfMemory =
      terminal ? terminalLine("cannot allocate memory", 22) : kOutOfMemory;

  enum class Seen {
    kNotStarted,
    kOutOfMemory,
    kNormal
  } seen = Seen::kNotStarted;
  int outOfMemoryRuns = 0;
  constexpr unsigned long kStep = 32 * 1024;
  for (unsigned long limit = 256 * 1024;
       seen != Seen::kNormal && limit <= 64ul * 1024 * 1024; limit += kStep) {
    const Outcome o = run({.argv = c.argv,
                           .env = c.env,
                           .err = c.err,
                           .addressSpaceLimit = limit});
    ASSERT_EQ(o.setupError, "") << limit;
    const std::string err = terminal ? o.err : maskTimestamps(o.err);
    const std::string at =
        " under a limit of " + std::to_string(limit) + ": " + ending(o);
    if (notStarted(o)) {
      ASSERT_EQ(seen, Seen::kNotStarted)
          << "killed by SIGSEGV after starting" << at;
    } else if (ending(o) == exitStatus(1) && o.out.empty() &&
               err == outOfMemory) {
      seen = Seen::kOutOfMemory;
      ++outOfMemoryRuns;
      // The time of the record is in UTC whatever TZ says.
      if (!terminal) {
        EXPECT_EQ(o.err.substr(25, 2), "Z\"") << o.err << at;
      }
    } else {
      ASSERT_TRUE(sameBytes(o.out, c.normal.out)) << at;
      if (terminal) {
        ASSERT_TRUE(o.err.starts_with("\x1b[31mFATA")) << escaped(o.err) << at;
      } else {
        ASSERT_TRUE(sameBytes(err, c.normal.err)) << at;
      }
      ASSERT_EQ(ending(o), exitStatus(c.normal.status)) << at;
      seen = Seen::kNormal;
    }
  }
  EXPECT_EQ(seen, Seen::kNormal) << "no limit up to 64 MiB let the run end";
  EXPECT_GT(outOfMemoryRuns, 0) << "no limit left the tool short of memory";
}

INSTANTIATE_TEST_SUITE_P(Limits, OutOfMemoryTest, testing::ValuesIn(kCases),
                         caseName<OutOfMemoryCase>);

}  // namespace
}  // namespace linkpeel::e2e
