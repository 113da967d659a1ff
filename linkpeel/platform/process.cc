// SPDX-License-Identifier: MIT
#include "linkpeel/platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

namespace linkpeel::platform {
namespace {

PosixProcess* defaultProcess() {
  static PosixProcess process(0, nullptr);
  return &process;
}

Process* installed = nullptr;

// Reached only when the broken-pipe signal is ignored or blocked, since with
// its default action the write itself would have ended the process.
[[noreturn]] void dieOfBrokenPipe() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
  raise(SIGPIPE);  // pending while blocked; delivered by the unblocking below
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  _exit(128 + SIGPIPE);
}

// A stream left non-blocking by whoever started us can refuse a write for a
// while; waiting until it takes more keeps every byte.
bool waitUntilWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&entry, 1, -1);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

Process& current() { return installed ? *installed : *defaultProcess(); }

Process* install(Process* process) {
  Process* previous = installed;
  installed = process;
  return previous;
}

int write(Stream stream, std::span<const std::string_view> parts) {
  return current().write(stream, parts);
}

void exit(int status) {
  current().exit(status);
  _exit(status);  // an installed process whose exit() came back
}

std::string describeError(int error) {
  const char* description = strerrordesc_np(error);
  std::string text = description ? description : "unknown error";
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] += 'a' - 'A';
  return text;
}

std::optional<std::string_view> PosixProcess::environment(
    std::string_view name) const {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.size() > name.size() && variable[name.size()] == '=' &&
        variable.starts_with(name)) {
      return variable.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

int PosixProcess::write(Stream stream,
                        std::span<const std::string_view> parts) {
  const int fd = static_cast<int>(stream);
  // Refused whole rather than cut short: a text with parts missing must not
  // be reported as written.
  if (parts.size() > kMaxWriteParts) return EINVAL;
  iovec vectors[kMaxWriteParts];
  std::size_t count = 0;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    vectors[count++] = {const_cast<char*>(part.data()), part.size()};
  }
  iovec* next = vectors;
  while (count > 0) {
    const ssize_t written = writev(fd, next, static_cast<int>(count));
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && waitUntilWritable(fd)) continue;
      if (errno == EPIPE) dieOfBrokenPipe();
      return errno;
    }
    // Drop what was written, whole vectors first.
    auto left = static_cast<std::size_t>(written);
    while (count > 0 && left >= next->iov_len) {
      left -= next->iov_len;
      ++next;
      --count;
    }
    if (count > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + left;
      next->iov_len -= left;
    }
  }
  return 0;
}

bool PosixProcess::isTerminal(Stream stream) {
  std::optional<bool>& known = terminal_[stream == Stream::kOut ? 0 : 1];
  if (known) return *known;
  const int fd = static_cast<int>(stream);
  if (stream == Stream::kErr) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) {
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
  }
  termios attributes;
  known = ioctl(fd, TCGETS, &attributes) == 0;
  return *known;
}

void PosixProcess::exit(int status) { _exit(status); }

}  // namespace linkpeel::platform
