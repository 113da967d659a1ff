// SPDX-License-Identifier: MIT
// A Process for running linkpeel in-process (tests, fuzzing): the arguments
// and environment are given, both streams are captured, and exit() unwinds
// back to the caller of run() instead of ending the process.
#ifndef LINKPEEL_PLATFORM_CAPTURED_PROCESS_H_
#define LINKPEEL_PLATFORM_CAPTURED_PROCESS_H_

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
  int exitCalls() const { return exitCalls_; }

  std::span<const char* const> arguments() const override { return pointers_; }
  std::optional<std::string_view> environment(
      std::string_view name) const override {
    auto found = environment_.find(std::string(name));
    if (found == environment_.end()) return std::nullopt;
    return std::string_view(found->second);
  }
  int write(Stream stream, std::span<const std::string_view> parts) override {
    std::string& to = stream == Stream::kOut ? out_ : err_;
    for (std::string_view part : parts) to.append(part);
    return 0;
  }
  bool prepareErrorStreamIsTerminal() override { return false; }
  [[noreturn]] void exit(int status) override {
    ++exitCalls_;
    throw Exited{status};
  }

 private:
  struct Exited {
    int status;
  };

  std::vector<std::string> words_;
  std::vector<const char*> pointers_;
  std::map<std::string, std::string> environment_;
  std::string out_, err_;
  int exitCalls_ = 0;
};

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_CAPTURED_PROCESS_H_
