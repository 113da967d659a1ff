// SPDX-License-Identifier: MIT
#include "linkpeel/platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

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
// while; waiting until it takes more keeps every byte, without changing the
// stream's flags under the process that shares it.
bool waitUntilWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&entry, 1, -1);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// What the tool says about the errors a write of a stream can end with. The
// texts are part of its output, so they are its own, the same whatever C
// library it is linked with (their wording is the GNU C library's, which
// the messages have always shown); any other error is described by the C
// library.
// The text is kept in the entry, not pointed to: a pointer in a table is one
// more relocation for start-up to apply, on every run.
struct ErrorText {
  int error;
  char text[48];
};
constexpr ErrorText kErrorTexts[] = {
    {EPERM, "operation not permitted"},
    {EIO, "input/output error"},
    {ENXIO, "no such device or address"},
    {EBADF, "bad file descriptor"},
    {EAGAIN, "resource temporarily unavailable"},
    {ENOMEM, "cannot allocate memory"},
    {EACCES, "permission denied"},
    {EFAULT, "bad address"},
    {ENODEV, "no such device"},
    {EINVAL, "invalid argument"},
    {EFBIG, "file too large"},
    {ENOSPC, "no space left on device"},
    {EROFS, "read-only file system"},
    {EPIPE, "broken pipe"},
    {EINTR, "interrupted system call"},
    {EDESTADDRREQ, "destination address required"},
    {EMSGSIZE, "message too long"},
    {ENOBUFS, "no buffer space available"},
    {ENOTCONN, "transport endpoint is not connected"},
    {ESHUTDOWN, "cannot send after transport endpoint shutdown"},
    {ECONNRESET, "connection reset by peer"},
    {ECONNREFUSED, "connection refused"},
    {ENETDOWN, "network is down"},
    {ENETUNREACH, "network is unreachable"},
    {EHOSTUNREACH, "no route to host"},
    {ETIMEDOUT, "connection timed out"},
    {EOPNOTSUPP, "operation not supported"},
    {EOVERFLOW, "value too large for defined data type"},
    {EPROTO, "protocol error"},
    {ECOMM, "communication error on send"},
    {ENOLINK, "link has been severed"},
    {EREMOTEIO, "remote I/O error"},
    {ESTALE, "stale file handle"},
    {EDQUOT, "disk quota exceeded"},
    {ECANCELED, "operation canceled"},
};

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

std::string_view ownErrorText(int error) {
  for (const ErrorText& known : kErrorTexts) {
    if (known.error == error) return known.text;
  }
  return {};
}

std::string describeError(int error) {
  char buffer[128];
  return std::string(describeError(error, buffer));
}

std::string_view describeError(int error, std::span<char> buffer) {
  if (const std::string_view own = ownErrorText(error); !own.empty())
    return own;
  const char* description = strerror(error);
  std::string_view text = description ? description : "unknown error";
  text = text.substr(0, buffer.size());
  std::copy(text.begin(), text.end(), buffer.begin());
  if (!text.empty() && buffer[0] >= 'A' && buffer[0] <= 'Z')
    buffer[0] += 'a' - 'A';
  return {buffer.data(), text.size()};
}

#ifndef __GLIBC__
// The program's own ELF header, where the linker mapped it: the start of the
// first loaded segment, which holds the program headers too.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));
#endif

void protectRelocatedData() {
#ifndef __GLIBC__
  // The program headers are read where they are mapped, found from the ELF
  // header: the C library's walk over the loaded objects finds the same
  // (the program is the only one) with ten times the instructions.
  const auto* header = &__ehdr_start;
  const auto mapped = reinterpret_cast<uintptr_t>(header);
  const auto* segments =
      reinterpret_cast<const ElfW(Phdr)*>(mapped + header->e_phoff);
  const auto page = static_cast<uintptr_t>(getauxval(AT_PAGESZ));
  // Where the addresses in the headers are counted from: the header is at
  // the start of the segment that loads file offset 0.
  uintptr_t base = 0;
  for (int i = 0; i < header->e_phnum; ++i) {
    if (segments[i].p_type == PT_LOAD && segments[i].p_offset == 0)
      base = mapped - segments[i].p_vaddr;
  }
  for (int i = 0; i < header->e_phnum && page != 0; ++i) {
    const ElfW(Phdr)& segment = segments[i];
    if (segment.p_type != PT_GNU_RELRO) continue;
    // Whole pages only: the linker ends the segment on a page boundary, and
    // the page it starts in holds nothing written later.
    const uintptr_t start = (base + segment.p_vaddr) & ~(page - 1);
    const uintptr_t end =
        (base + segment.p_vaddr + segment.p_memsz) & ~(page - 1);
    if (end > start) {
      mprotect(reinterpret_cast<void*>(start), end - start, PROT_READ);
    }
  }
#endif
}

std::optional<std::string_view> PosixProcess::environment(
    std::string_view name) const {
  // Compared a byte at a time up to the name's end, so that only the value
  // found is measured, not every variable (a PATH, say) along the way.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* variable = *entry;
    std::size_t same = 0;
    while (same < name.size() && variable[same] != '\0' &&
           variable[same] == name[same])
      ++same;
    if (same == name.size() && variable[same] == '=')
      return std::string_view(variable + same + 1);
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
  // Only asked: a stream's flags belong to its open file description, which
  // the process that started us shares, so a stream left non-blocking stays
  // so, and write() waits where it has to.
  termios attributes;
  known = ioctl(static_cast<int>(stream), TCGETS, &attributes) == 0;
  return *known;
}

void PosixProcess::exit(int status) { _exit(status); }

}  // namespace linkpeel::platform
