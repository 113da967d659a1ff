// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/output.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/platform/terminal.h"
#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::dispatch {
namespace {

// Standard output that takes a number of writes and fails every one after,
// and counts how often it was asked whether it is a terminal.
class FailingLaterProcess final : public platform::Process {
 public:
  FailingLaterProcess(int writesTaken, int error, bool terminal)
      : left_(writesTaken), error_(error), terminal_(terminal) {}

  std::string out;
  int writes = 0;
  int terminalQuestions = 0;

  std::span<const char* const> arguments() const override { return {}; }
  std::optional<std::string_view> environment(std::string_view) const override {
    return std::nullopt;
  }
  int write(platform::Stream stream,
            std::span<const std::string_view> parts) override {
    EXPECT_EQ(stream, platform::Stream::kOut);
    ++writes;
    if (left_ == 0) return error_;
    --left_;
    for (std::string_view part : parts) out.append(part);
    return 0;
  }
  bool isTerminal(platform::Stream) override {
    ++terminalQuestions;
    return terminal_;
  }
  [[noreturn]] void exit(int) override { std::abort(); }

 private:
  int left_;
  int error_;
  bool terminal_;
};

// Runs body with process installed as the current one.
template <class Body>
void within(platform::Process& process, Body body) {
  platform::Process* previous = platform::install(&process);
  body();
  platform::install(previous);
}

// Texts whose controls a terminal is shown as escapes, cut at every byte:
// a cut inside a character must not change how it is shown.
TEST(OutputStream, WritesPiecesAsWriteOutputWritesTheWhole) {
  const std::string kTexts[] = {
      "plain",
      "a\rb\xc2\x85"
      "c\xe2\x80\xae"
      "d\x9b"
      "e\xc3\xa9",
      std::string(5000, 'x') + "\x1b[2J" + std::string(5000, 'y'),
      std::string(5000, 'z'),
  };
  for (const std::string& text : kTexts) {
    for (bool terminal : {false, true}) {
      platform::CapturedProcess whole({"linkpeel"}, {});
      whole.setTerminal(platform::Stream::kOut, terminal);
      whole.run([&] {
        const std::string_view parts[] = {text, "\n"};
        EXPECT_TRUE(writeOutput(parts).ok());
        return 0;
      });
      for (std::size_t cut = 0; cut <= text.size();
           cut += text.size() > 100 ? 997 : 1) {
        platform::CapturedProcess pieces({"linkpeel"}, {});
        pieces.setTerminal(platform::Stream::kOut, terminal);
        pieces.run([&] {
          OutputStream out;
          const std::string_view view = text;
          if (cut > 0) out.write(view.substr(0, cut / 2));
          if (cut > 0) out.write(view.substr(cut / 2, cut - cut / 2));
          const std::string_view last[] = {view.substr(cut), "\n"};
          EXPECT_TRUE(out.finish(last).ok());
          return 0;
        });
        EXPECT_EQ(pieces.out(), whole.out())
            << "terminal " << terminal << ", cut at " << cut;
      }
    }
  }
}

TEST(OutputStream, ALostWriteDropsTheRestAndIsTheOutcome) {
  const struct {
    int writesTaken;
    std::string_view out;
  } kCases[] = {{0, ""}, {1, "ab"}, {2, "abcd"}};
  for (const auto& c : kCases) {
    FailingLaterProcess process(c.writesTaken, ENOSPC, false);
    within(process, [&] {
      OutputStream out;
      out.write("ab");
      out.write("cd");
      out.write("ef");
      const std::string_view last[] = {"gh", "\n"};
      const auto done = out.finish(last);
      ASSERT_FALSE(done.ok());
      EXPECT_EQ(done.error().text(),
                "failed to write to standard output: no space left on device");
    });
    EXPECT_EQ(process.out, c.out);
    EXPECT_EQ(process.writes, c.writesTaken + 1) << "no write after a failure";
  }
}

// A text that ends at once is writeOutput's: the terminal is asked only
// when it holds a control, or is long.
TEST(OutputStream, ATextOfOneCallIsWrittenByWriteOutput) {
  const struct {
    std::string text;
    int terminalQuestions;
  } kCases[] = {
      {"https://h/", 0},
      {"a\rb", 1},
      {std::string(4095, 'x'), 0},
      {std::string(4096, 'x'), 1},
  };
  for (const auto& c : kCases) {
    FailingLaterProcess process(1, 0, false);
    within(process, [&] {
      OutputStream out;
      const std::string_view last[] = {c.text};
      EXPECT_TRUE(out.finish(last).ok());
    });
    EXPECT_EQ(process.out, c.text);
    EXPECT_EQ(process.writes, 1);
    EXPECT_EQ(process.terminalQuestions, c.terminalQuestions) << c.text.size();
  }
}

}  // namespace
}  // namespace linkpeel::dispatch
