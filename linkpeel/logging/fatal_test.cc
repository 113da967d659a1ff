// SPDX-License-Identifier: MIT
#include "linkpeel/logging/fatal.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <regex>
#include <string>

#include "linkpeel/platform/process.h"

// Every allocation of this test program, counted: the record of a failed
// allocation must take none. Kept out of line, where the compiler would
// otherwise pair each delete it inlines with a new it cannot see.
namespace {
long allocations = 0;
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* pointer) noexcept {
  std::free(pointer);
}
[[gnu::noinline]] void operator delete(void* pointer, std::size_t) noexcept {
  std::free(pointer);
}

namespace linkpeel::logging {
namespace {

// A process whose standard error is a fixed buffer, so that what is
// written there allocates nothing; its first failingWrites writes fail
// with EBADF.
class FixedBufferProcess final : public platform::Process {
 public:
  explicit FixedBufferProcess(bool terminal, int failingWrites = 0)
      : terminal_(terminal), failingWrites_(failingWrites) {}

  std::span<const char* const> arguments() const override { return {}; }
  std::optional<std::string_view> environment(std::string_view) const override {
    return "Asia/Kolkata";  // a zone the record of a failed allocation skips
  }
  int write(platform::Stream,
            std::span<const std::string_view> parts) override {
    if (failingWrites_ > 0) {
      --failingWrites_;
      return EBADF;
    }
    for (std::string_view part : parts) {
      const std::size_t taken = std::min(part.size(), sizeof err_ - size_);
      part.copy(err_ + size_, taken);
      size_ += taken;
    }
    return 0;
  }
  bool isTerminal(platform::Stream) override { return terminal_; }
  [[noreturn]] void exit(int) override { std::abort(); }

  std::string err() const { return std::string(err_, size_); }

 private:
  bool terminal_;
  int failingWrites_;
  char err_[256];
  std::size_t size_ = 0;
};

// What writeOutOfMemoryRecord wrote with the process installed, after
// checking that it allocated nothing.
std::string outOfMemoryRecord(FixedBufferProcess& process) {
  platform::Process* previous = platform::install(&process);
  const long before = allocations;
  writeOutOfMemoryRecord();
  const long taken = allocations - before;
  platform::install(previous);
  EXPECT_EQ(taken, 0) << "allocations";
  return process.err();
}

TEST(OutOfMemoryRecord, IsWrittenWithoutAllocatingInEitherLayout) {
  FixedBufferProcess plain(false);
  const std::string record = outOfMemoryRecord(plain);
  EXPECT_TRUE(std::regex_match(
      record, std::regex("time=\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\" "
                         "level=fatal msg=\"cannot allocate memory\"\n")))
      << record;

  // The seconds since this test program started.
  FixedBufferProcess terminal(true);
  const std::string line = outOfMemoryRecord(terminal);
  EXPECT_TRUE(
      std::regex_match(line, std::regex("\x1b\\[31mFATA\x1b\\[0m\\[\\d{4,}\\] "
                                        "cannot allocate memory {22} \n")))
      << line;
}

TEST(OutOfMemoryRecord, SaysSoOnceWhenItCannotBeWritten) {
  FixedBufferProcess failing(true, 1);
  EXPECT_EQ(outOfMemoryRecord(failing),
            "Failed to write to log, write /dev/stderr: bad file descriptor\n");
}

}  // namespace
}  // namespace linkpeel::logging
