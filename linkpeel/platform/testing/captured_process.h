// SPDX-License-Identifier: MIT
// Test only: a Process for running linkpeel in-process (unit tests,
// fuzzing). The arguments and environment are given, both streams are
// captured, and exit() unwinds back to the caller of run() instead of
// ending the process. It throws to do so, which is why it stays out of
// every production target.
#ifndef LINKPEEL_PLATFORM_TESTING_CAPTURED_PROCESS_H_
#define LINKPEEL_PLATFORM_TESTING_CAPTURED_PROCESS_H_

#include <errno.h>

#include <map>
#include <string>
#include <vector>

#include "linkpeel/platform/process.h"

namespace linkpeel::platform {

class CapturedProcess final : public Process {
 public:
  CapturedProcess(std::vector<std::string> arguments,
                  std::map<std::string, std::string> environment)
      : words_(std::move(arguments)), environment_(std::move(environment)) {
    for (const std::string& word : words_) pointers_.push_back(word.c_str());
  }

  // Runs body with this process installed; returns the exit status it
  // ended with, or what body returned.
  template <class Body>
  int run(Body body) {
    Process* previous = install(this);
    int status;
    try {
      status = body();
    } catch (const Exited& exited) {
      status = exited.status;
    }
    install(previous);
    return status;
  }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

  // Makes the stream answer as a terminal would.
  void setTerminal(Stream stream, bool terminal) {
    terminal_[index(stream)] = terminal;
  }
  // Makes every write to the stream fail with this errno, capturing nothing.
  void failWrites(Stream stream, int error) { failure_[index(stream)] = error; }

  std::span<const char* const> arguments() const override { return pointers_; }
  std::optional<std::string_view> environment(
      std::string_view name) const override {
    auto found = environment_.find(std::string(name));
    if (found == environment_.end()) return std::nullopt;
    return std::string_view(found->second);
  }
  int write(Stream stream, std::span<const std::string_view> parts) override {
    if (parts.size() > kMaxWriteParts) return EINVAL;  // as PosixProcess does
    if (failure_[index(stream)] != 0) return failure_[index(stream)];
    std::string& to = stream == Stream::kOut ? out_ : err_;
    for (std::string_view part : parts) to.append(part);
    return 0;
  }
  bool isTerminal(Stream stream) override { return terminal_[index(stream)]; }
  [[noreturn]] void exit(int status) override { throw Exited{status}; }

 private:
  struct Exited {
    int status;
  };
  static int index(Stream stream) { return stream == Stream::kOut ? 0 : 1; }

  std::vector<std::string> words_;
  std::vector<const char*> pointers_;
  std::map<std::string, std::string> environment_;
  std::string out_, err_;
  bool terminal_[2] = {false, false};
  int failure_[2] = {0, 0};
};

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_TESTING_CAPTURED_PROCESS_H_
