// SPDX-License-Identifier: MIT
#include "linkpeel/logging/zone_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>

namespace linkpeel::logging {
namespace {

// Opened by the system call itself: musl's open() follows it with an fcntl
// that sets close-on-exec again, for kernels older than the flag.
int openFile(const char* path, int flags) {
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags));
}

// A descriptor closed when it goes out of scope; -1 holds none.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }

  int get() const { return fd_; }

 private:
  int fd_;
};

bool isZoneFileSized(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_size > 0 &&
         static_cast<std::uint64_t>(status.st_size) <= kMaxZoneFileBytes;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// At most `size` bytes from the start of the file: all of it, unless it
// shrank since it was measured. Bytes it may have grown by are left unread.
std::optional<FileBytes> readUpTo(int fd, std::size_t size) {
  FileBytes bytes{std::make_unique_for_overwrite<char[]>(size), 0};
  while (bytes.size < size) {
    const ssize_t n =
        read(fd, bytes.data.get() + bytes.size, size - bytes.size);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.size += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace

int reopenThroughProc(int lookingDescriptor) {
  constexpr std::string_view kPrefix = "/proc/self/fd/";
  char path[kPrefix.size() + 16] = {};
  kPrefix.copy(path, kPrefix.size());
  std::to_chars(path + kPrefix.size(), path + sizeof path - 1,
                lookingDescriptor);
  // The file is a regular one, unless /proc is not the kernel's but a
  // folder of its own (in a chroot): then whatever that name leads to is
  // still opened without waiting and without becoming our controlling
  // terminal, and refused once it is seen to be another file.
  return openFile(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

std::optional<FileBytes> readZoneFile(const std::string& path,
                                      ReopenForReading reopen) {
  const Descriptor looking(openFile(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat looked {};
  if (looking.get() < 0 || fstat(looking.get(), &looked) != 0 ||
      !isZoneFileSized(looked))
    return std::nullopt;
  const Descriptor reading(reopen(looking.get()));
  struct stat opened {};
  if (reading.get() < 0 || fstat(reading.get(), &opened) != 0 ||
      !sameFile(opened, looked) || !isZoneFileSized(opened))
    return std::nullopt;
  return readUpTo(reading.get(), static_cast<std::size_t>(opened.st_size));
}

}  // namespace linkpeel::logging
