// SPDX-License-Identifier: MIT
#include "linkpeel/platform/terminal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::platform {
namespace {

std::string shown(std::string_view text) {
  std::string out;
  appendShowingControls(out, text);
  return out;
}

TEST(ShowingControls, EscapesWhatATerminalWouldActOn) {
  const struct {
    std::string_view in, out;
  } kCases[] = {
      {"\a\b\t\v\f\r", R"(\a\b\t\v\f\r)"},
      {std::string_view("\x00\x01\x1b\x1f", 4), R"(\x00\x01\x1b\x1f)"},
      {"\x7f", R"(\x7f)"},
      {"\x1b[2J", R"(\x1b[2J)"},
      {"\xc2\x80\xc2\x9b\xc2\x9f", R"(\u0080\u009b\u009f)"},
      // Line feeds, printable text and bytes that are no UTF-8 stay.
      {"a\nb", "a\nb"},
      {" ~\xc2\xa0\xc3\xa9", " ~\xc2\xa0\xc3\xa9"},
      {"\x9b\xc2\xff\xc2", "\x9b\xc2\xff\xc2"},
      {"\xc2\xc2\x9b", "\xc2\\u009b"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(shown(c.in), c.out) << c.in;
    EXPECT_EQ(holdsTerminalControls(c.in), c.in != c.out) << c.in;
  }
}

TEST(WriteText, ShowsControlsOnlyOnATerminal) {
  const std::string_view parts[] = {"a\x1b[32m", "\r\n"};
  CapturedProcess pipe({"t"}, {});
  pipe.run([&] { return writeText(Stream::kOut, parts); });
  EXPECT_EQ(pipe.out(), "a\x1b[32m\r\n");

  CapturedProcess terminal({"t"}, {});
  terminal.setTerminal(Stream::kOut, true);
  terminal.run([&] { return writeText(Stream::kOut, parts); });
  EXPECT_EQ(terminal.out(), "a\\x1b[32m\\r\n");

  // Each stream is judged on its own.
  CapturedProcess errorTerminal({"t"}, {});
  errorTerminal.setTerminal(Stream::kErr, true);
  errorTerminal.run([&] {
    return writeText(Stream::kOut, "\r") + writeText(Stream::kErr, "\r");
  });
  EXPECT_EQ(errorTerminal.out(), "\r");
  EXPECT_EQ(errorTerminal.err(), "\\r");
}

TEST(WriteText, ReturnsTheErrorOfTheWrite) {
  CapturedProcess full({"t"}, {});
  full.failWrites(Stream::kOut, ENOSPC);
  EXPECT_EQ(full.run([] { return writeText(Stream::kOut, "x\n"); }), ENOSPC);
  EXPECT_EQ(full.out(), "");
}

TEST(DescribeError, StartsInLowerCase) {
  EXPECT_EQ(describeError(ENOSPC), "no space left on device");
  EXPECT_EQ(describeError(EBADF), "bad file descriptor");
  EXPECT_EQ(describeError(EFBIG), "file too large");
  EXPECT_EQ(describeError(EIO), "input/output error");
}

#ifdef __GLIBC__
// The tool's own texts are the GNU C library's, first letter lowered; built
// against it, every error number reads as it says.
TEST(DescribeError, ReadsAsTheGnuCLibrary) {
  for (int error = 1; error < 134; ++error) {
    const char* glibc = strerrordesc_np(error);
    if (glibc == nullptr) continue;  // a number Linux does not use
    std::string expected = glibc;
    if (expected[0] >= 'A' && expected[0] <= 'Z') expected[0] += 'a' - 'A';
    EXPECT_EQ(describeError(error), expected) << error;
  }
}
#endif

}  // namespace
}  // namespace linkpeel::platform
