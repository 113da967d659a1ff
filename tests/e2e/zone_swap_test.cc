// SPDX-License-Identifier: MIT
// End-to-end test of a TZ whose name changes under the tool: a symbolic
// link that another thread flips between a zone file and a FIFO.

#include <unistd.h>

#include <chrono>
#include <string>

#include "gtest/gtest.h"
#include "harness.h"
#include "linkpeel/platform/testing/swapped_link.h"

namespace linkpeel::e2e {
namespace {

// Whatever the name means at each moment, the FIFO is never opened to be
// read, which would release a writer waiting on it (and on a device could
// start a watchdog or rewind a tape). Looking at the name and then opening
// it by name opened the FIFO within a few runs.
TEST(ZoneSwap, AFIFOSwappedInForTheZoneFileIsNeverOpened) {
  const std::string zone = "/usr/share/zoneinfo/Asia/Kolkata";
  ASSERT_EQ(access(zone.c_str(), R_OK), 0) << zone;
  platform::SwappedLink swapped(
      testing::TempDir() + "e2e_zone_swap_" + std::to_string(getpid()), zone);
  ASSERT_TRUE(swapped.ready());
  swapped.startFlipping();
  int zoned = 0, utc = 0;
  std::string unexpected;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int runs = 0; runs < 1000 && std::chrono::steady_clock::now() < end &&
                     swapped.writerWaiting() && unexpected.empty();
       ++runs) {
    const Outcome o = run({.argv = {"linkpeel", "--url", ":x"},
                           .env = {"TZ=" + swapped.link()},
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
  swapped.stopFlipping();

  EXPECT_EQ(unexpected, "");
  EXPECT_TRUE(swapped.writerWaiting()) << "the FIFO was opened to be read";
  // Both meanings of the name were met.
  EXPECT_GT(zoned, 0);
  EXPECT_GT(utc, 0);
}

}  // namespace
}  // namespace linkpeel::e2e
