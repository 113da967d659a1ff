// SPDX-License-Identifier: MIT
#include "linkpeel/logging/zone_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "linkpeel/platform/testing/swapped_link.h"

namespace linkpeel::logging {
namespace {

// A folder of its own for each test process: ctest runs tests side by side.
class Folder {
 public:
  Folder() {
    std::string pattern = testing::TempDir() + "zone_file_test_XXXXXX";
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string writeFile(const std::string& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'z');
  return path;
}

int reopenCalls = 0;

// The tool's reopen, counted.
int countingReopen(int lookingDescriptor) {
  ++reopenCalls;
  return reopenThroughProc(lookingDescriptor);
}

// Only a regular file of a zone file's size is opened to be read; anything
// else is only looked at. Opening a directory to read it fails anyway, so
// only the count of reopens shows whether it was opened.
TEST(ReadZoneFile, OpensOnlyARegularFileOfAZoneFilesSize) {
  const Folder folder;
  ASSERT_FALSE(folder.path().empty());
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((folder / "folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink("largest", (folder / "link").c_str()), 0);
  const struct {
    std::string name, path;
    std::optional<std::size_t> size;  // none: refused
  } kCases[] = {
      {"a FIFO", folder / "fifo", std::nullopt},
      {"a directory", folder / "folder", std::nullopt},
      {"a character device", "/dev/null", std::nullopt},
      {"an empty file", writeFile(folder / "empty", 0), std::nullopt},
      {"one byte", writeFile(folder / "one", 1), 1},
      {"exactly the largest size",
       writeFile(folder / "largest", kMaxZoneFileBytes), kMaxZoneFileBytes},
      {"a byte more", writeFile(folder / "larger", kMaxZoneFileBytes + 1),
       std::nullopt},
      {"a symbolic link to a zone file", folder / "link", kMaxZoneFileBytes},
      {"nothing", folder / "nothing", std::nullopt},
  };
  for (const auto& c : kCases) {
    reopenCalls = 0;
    const auto bytes = readZoneFile(c.path, countingReopen);
    EXPECT_EQ(reopenCalls, c.size ? 1 : 0) << c.name;
    ASSERT_EQ(bytes.has_value(), c.size.has_value()) << c.name;
    if (bytes) {
      EXPECT_EQ(bytes->size, *c.size) << c.name;
    }
  }
}

std::string otherFile;

int reopenOtherFile(int) { return open(otherFile.c_str(), O_RDONLY); }
int reopenNothing(int) { return -1; }

// What is read is the file that was looked at: a reopen that gives another
// file, as an open by name would after a swap, is refused, and where the
// descriptor cannot be opened again (no /proc), nothing is read.
TEST(ReadZoneFile, ReadsOnlyTheFileItLookedAt) {
  const Folder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string zone = writeFile(folder / "zone", 100);
  otherFile = writeFile(folder / "other", 100);
  EXPECT_FALSE(readZoneFile(zone, reopenOtherFile));
  EXPECT_FALSE(readZoneFile(zone, reopenNothing));
  EXPECT_TRUE(readZoneFile(zone, reopenThroughProc));
}

// A name that another thread flips between a zone file and a FIFO, on
// which a writer waits for a reader: whatever the name means at each
// moment, the FIFO is never opened to be read, which would release the
// writer. Looking at the name and then opening it by name gave the FIFO
// now and then; through the descriptor looked at, never.
TEST(ReadZoneFile, NeverOpensAFIFOSwappedInForAZoneFile) {
  const Folder folder;
  ASSERT_FALSE(folder.path().empty());
  platform::SwappedLink swapped(folder / "tz", writeFile(folder / "zone", 100));
  ASSERT_TRUE(swapped.ready());
  swapped.startFlipping();
  // Opening by name gave the FIFO within a few hundred reads; 20,000, or
  // a second on a slow machine.
  int loaded = 0, refused = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (loaded + refused < 20000 && std::chrono::steady_clock::now() < end &&
         swapped.writerWaiting()) {
    ++(readZoneFile(swapped.link()) ? loaded : refused);
  }
  swapped.stopFlipping();

  EXPECT_TRUE(swapped.writerWaiting()) << "the FIFO was opened to be read";
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace linkpeel::logging
