// SPDX-License-Identifier: MIT
// Test only: a name that another thread flips, as fast as it can, between a
// file and a FIFO on which a writer waits in its open. Whatever reads the
// name must never open the FIFO to be read, which would release the writer
// (and on a device could start a watchdog or rewind a tape): the writer is
// still waiting exactly when that never happened.
//
//   SwappedLink swapped(dir + "/tz", "/usr/share/zoneinfo/UTC");
//   ASSERT_TRUE(swapped.ready());
//   swapped.startFlipping();
//   ... read swapped.link() many times ...
//   swapped.stopFlipping();
//   EXPECT_TRUE(swapped.writerWaiting());
#ifndef LINKPEEL_PLATFORM_TESTING_SWAPPED_LINK_H_
#define LINKPEEL_PLATFORM_TESTING_SWAPPED_LINK_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace linkpeel::platform {

class SwappedLink {
 public:
  // Makes stem + ".fifo" with its writer and the link stem + ".link", which
  // names file until startFlipping().
  SwappedLink(std::string stem, std::string file)
      : file_(std::move(file)),
        fifo_(stem + ".fifo"),
        link_(stem + ".link"),
        next_(stem + ".next") {
    if (mkfifo(fifo_.c_str(), 0600) != 0) return;
    if (symlink(file_.c_str(), link_.c_str()) != 0) return;
    writer_ = fork();
    if (writer_ == 0) _exit(open(fifo_.c_str(), O_WRONLY) >= 0 ? 0 : 1);
    // Until it waits in its open: a FIFO opened before that releases
    // nothing. Where /proc cannot show it, the writer has the whole wait.
    for (int tries = 0; writer_ > 0 && !writerSeenInOpen() && tries < 2000;
         ++tries) {
      usleep(1000);
    }
    ready_ = writer_ > 0 && (writerSeenInOpen() || !procShowsCallNumbers());
  }
  SwappedLink(const SwappedLink&) = delete;
  SwappedLink& operator=(const SwappedLink&) = delete;
  // Stops flipping, releases the writer and removes what it made.
  ~SwappedLink() {
    stopFlipping();
    if (writer_ > 0) {
      close(open(fifo_.c_str(), O_RDONLY | O_NONBLOCK));
      waitpid(writer_, nullptr, 0);
    }
    for (const std::string& path : {fifo_, link_, next_}) {
      std::remove(path.c_str());
    }
  }

  // Made, with the writer waiting in its open as far as /proc can show it.
  bool ready() const { return ready_; }
  // The name that is flipped.
  const std::string& link() const { return link_; }

  // From now on the link names the FIFO and the file in turn.
  void startFlipping() {
    stop_ = false;
    flipper_ = std::thread([this] {
      for (bool toFifo = true; !stop_; toFifo = !toFifo) {
        (void)!symlink((toFifo ? fifo_ : file_).c_str(), next_.c_str());
        (void)!rename(next_.c_str(), link_.c_str());
      }
    });
  }
  void stopFlipping() {
    stop_ = true;
    if (flipper_.joinable()) flipper_.join();
  }

  // Whether the writer still waits: nothing has opened the FIFO to read.
  // Once it has ended, it is reaped.
  bool writerWaiting() {
    if (writer_ <= 0) return false;
    if (waitpid(writer_, nullptr, WNOHANG) == 0) return true;
    writer_ = -1;
    return false;
  }

 private:
  // The system call a process is blocked in, as /proc shows it; -1 when it
  // runs or cannot be seen.
  static long blockedIn(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return file >> number ? number : -1;
  }
  bool writerSeenInOpen() const { return blockedIn(writer_) == SYS_openat; }

  // Whether /proc shows the system calls in this program's own numbers: a
  // process reading its own entry is in read. Under an emulator such as
  // qemu-user it shows the host's numbers, so no wait can be seen there.
  static bool procShowsCallNumbers() {
    const int fd = open("/proc/self/syscall", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[32] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    long number = -1;
    return got > 0 && std::sscanf(text, "%ld", &number) == 1 &&
           number == SYS_read;
  }

  std::string file_, fifo_, link_, next_;
  pid_t writer_ = -1;
  bool ready_ = false;
  std::atomic<bool> stop_ = true;
  std::thread flipper_;
};

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_TESTING_SWAPPED_LINK_H_
