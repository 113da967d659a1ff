// SPDX-License-Identifier: MIT
// The one seam between linkpeel and its process: the argument vector, the
// environment, the two output streams and the end of the process. In the
// tool it is the direct system calls (PosixProcess); a harness can install
// one that captures the streams and catches the exit, so that many runs fit
// in one process.
#ifndef LINKPEEL_PLATFORM_PROCESS_H_
#define LINKPEEL_PLATFORM_PROCESS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace linkpeel::platform {

enum class Stream { kOut = 1, kErr = 2 };

// The most parts one write takes; no caller writes more than two at once.
inline constexpr std::size_t kMaxWriteParts = 8;

class Process {
 public:
  virtual ~Process() = default;

  // The words of the command line, the program path first.
  virtual std::span<const char* const> arguments() const = 0;

  // The value of an environment variable; nullopt when it is absent, which
  // is not the same as set but empty.
  virtual std::optional<std::string_view> environment(
      std::string_view name) const = 0;

  // Writes the parts one after another, as one write request where the
  // stream takes it whole; a short write is continued until every byte is
  // written, and a non-blocking stream that is full is waited for. Returns 0,
  // or the errno of the write that failed; more than kMaxWriteParts parts are
  // refused with EINVAL, writing nothing. A write into a pipe whose reader
  // has gone ends the process by SIGPIPE, whatever the signal's disposition
  // was at start.
  virtual int write(Stream stream, std::span<const std::string_view> parts) = 0;

  // Whether the stream is a terminal, asked of the system once per stream.
  // Nothing about the stream is changed: its flags stay as they were found.
  virtual bool isTerminal(Stream stream) = 0;

  // Ends the process at once with this status: no clean-up, no handlers.
  [[noreturn]] virtual void exit(int status) = 0;
};

// The process linkpeel runs in; PosixProcess unless a harness installed its
// own.
Process& current();

// Makes process the current one and returns the one it replaces.
Process* install(Process* process);

// Writes parts to a stream of the current process (see Process::write).
int write(Stream stream, std::span<const std::string_view> parts);
inline int write(Stream stream, std::string_view text) {
  return write(stream, std::span<const std::string_view>(&text, 1));
}

// Ends the current process with this status (see Process::exit).
[[noreturn]] void exit(int status);

// The operating system's description of an error number, starting in lower
// case as the tool's own messages do: "bad file descriptor". The errors a
// write can end with read the same with every C library (ownErrorText);
// others are the C library's strerror text.
std::string describeError(int error);

// The same without allocating: the tool's own text, or the C library's
// written into buffer (cut to its size). For the record of a failed
// allocation, which may allocate nothing.
std::string_view describeError(int error, std::span<char> buffer);

// The tool's own text for an error a write of a stream can end with, in the
// GNU C library's wording whatever C library the tool is linked with
// ("input/output error", where musl says "I/O error"); empty for any other
// error, which describeError leaves to the C library.
std::string_view ownErrorText(int error);

// Makes the data that start-up relocated (the GNU_RELRO segment: vtables,
// function pointer tables, the global offset table) read-only for the rest
// of the run, as a dynamic loader or glibc's static start-up does. musl's
// static start-up leaves it writable; elsewhere this changes nothing.
void protectRelocatedData();

// The operating system's own process.
class PosixProcess final : public Process {
 public:
  PosixProcess(int argc, const char* const* argv)
      : arguments_(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0) {}

  std::span<const char* const> arguments() const override { return arguments_; }
  std::optional<std::string_view> environment(
      std::string_view name) const override;
  int write(Stream stream, std::span<const std::string_view> parts) override;
  bool isTerminal(Stream stream) override;
  [[noreturn]] void exit(int status) override;

 private:
  std::span<const char* const> arguments_;
  // Per stream: unknown until asked, then the answer.
  std::optional<bool> terminal_[2];
};

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_PROCESS_H_
