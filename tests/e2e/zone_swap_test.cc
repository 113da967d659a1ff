// SPDX-License-Identifier: MIT
// End-to-end test of a TZ whose name changes under the tool: a symbolic
// link that another thread flips between a zone file and a FIFO.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {
namespace {

// Whether a process has not ended; false once it has, and then it is reaped.
bool stillRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// The system call a process is blocked in, as /proc shows it; -1 when it
// runs or cannot be seen.
long blockedIn(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return file >> number ? number : -1;
}

// Whatever the name means at each moment, the FIFO is never opened to be
// read, which would release a writer waiting on it (and on a device could
// start a watchdog or rewind a tape). Looking at the name and then opening
// it by name opened the FIFO within a few runs.
TEST(ZoneSwap, AFIFOSwappedInForTheZoneFileIsNeverOpened) {
  const std::string stem =
      testing::TempDir() + "e2e_zone_swap_" + std::to_string(getpid());
  const std::string fifo = stem + ".fifo", link = stem + ".link",
                    next = stem + ".next";
  const std::string zone = "/usr/share/zoneinfo/Asia/Kolkata";
  ASSERT_EQ(access(zone.c_str(), R_OK), 0) << zone;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(zone.c_str(), link.c_str()), 0);

  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) _exit(open(fifo.c_str(), O_WRONLY) >= 0 ? 0 : 1);
  // Until it waits in its open: a FIFO opened before that releases nothing.
  for (int tries = 0; blockedIn(writer) != SYS_openat && tries < 2000; ++tries)
    usleep(1000);

  std::atomic<bool> stop = false;
  std::thread flipper([&] {
    for (bool toFifo = true; !stop; toFifo = !toFifo) {
      (void)!symlink(toFifo ? fifo.c_str() : zone.c_str(), next.c_str());
      (void)!rename(next.c_str(), link.c_str());
    }
  });
  int zoned = 0, utc = 0;
  std::string unexpected;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int runs = 0; runs < 1000 && std::chrono::steady_clock::now() < end &&
                     stillRunning(writer) && unexpected.empty();
       ++runs) {
    const Outcome o = run({.argv = {"linkpeel", "--url", ":x"},
                           .env = {"TZ=" + link},
                           .timeLimit = std::chrono::seconds(5)});
    // time="YYYY-MM-DDTHH:MM:SS then Z or +05:30.
    const std::string zoneText = o.err.size() > 25 ? o.err.substr(25, 6) : "";
    if (zoneText == "+05:30") {
      ++zoned;
    } else if (zoneText.starts_with("Z\"")) {
      ++utc;
    } else {
      unexpected = o.setupError + " " + escaped(o.err);
    }
  }
  stop = true;
  flipper.join();

  EXPECT_EQ(unexpected, "");
  EXPECT_TRUE(stillRunning(writer)) << "the FIFO was opened to be read";
  // Both meanings of the name were met.
  EXPECT_GT(zoned, 0);
  EXPECT_GT(utc, 0);
  close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));  // the writer ends
  waitpid(writer, nullptr, 0);
  for (const std::string& path : {fifo, link, next}) std::remove(path.c_str());
}

}  // namespace
}  // namespace linkpeel::e2e
