// SPDX-License-Identifier: MIT
#include "linkpeel/platform/terminal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "linkpeel/base/default_ignorable.h"
#include "linkpeel/base/utf8.h"
#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::platform {
namespace {

std::string shown(std::string_view text, Charset charset = Charset::kUTF8) {
  std::string out;
  appendShowingControls(out, text, charset);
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
      // Line feeds, printable text and bytes from 0xA0 that are no UTF-8
      // stay.
      {"a\nb", "a\nb"},
      {" ~\xc2\xa0\xc3\xa9", " ~\xc2\xa0\xc3\xa9"},
      {"\xa0\xc2\xff\xc2", "\xa0\xc2\xff\xc2"},
      {"\xc2\xc2\x9b", "\xc2\\u009b"},
      // A lone 0x80 to 0x9F is a C1 control to a terminal not in UTF-8 mode
      // (0x9B is CSI): wherever it stands outside a valid sequence.
      {"\x9b[2J", R"(\x9b[2J)"},
      {"\x80\x9f\xa0", "\\x80\\x9f\xa0"},
      {"\xe3\x81", "\xe3\\x81"},                    // cut off
      {"\xe0\x80\x80", "\xe0\\x80\\x80"},           // overlong
      {"\xed\xa0\x80", "\xed\xa0\\x80"},            // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\xc3\xa9\x9b", "\xc3\xa9\\x9b"},            // after a character
      // Continuation bytes inside valid characters are no controls.
      {"\xc4\x81\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc4\x81\xe2\x82\xac\xf0\x9f\x98\x80"},
      // The bidirectional formatting characters, and their neighbours that
      // stay: U+061B, U+061D, U+2010, U+2029, U+202F, U+205F, U+2070.
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", R"(\u061c\u200e\u200f)"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
       R"(\u202a\u202b\u202c\u202d\u202e)"},
      {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
       R"(\u2066\u2067\u2068\u2069)"},
      {"\xd8\x9b\xd8\x9d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\x9f"
       "\xe2\x81\xb0",
       "\xd8\x9b\xd8\x9d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\x9f"
       "\xe2\x81\xb0"},
      {"ftp://h/\xe2\x80\xaegpj.exe", R"(ftp://h/\u202egpj.exe)"},
      // The other characters drawn as nothing: ftp://h/a<ZWSP>b reads as
      // ftp://h/ab.
      {"a\xe2\x80\x8b"
       "b",
       R"(a\u200bb)"},
      {"\xc2\xad\xcd\x8f\xe1\x85\x9f\xe1\xa0\x8e\xe2\x81\xa0\xe2\x81\xa4"
       "\xe2\x81\xaf\xe3\x85\xa4\xef\xbb\xbf\xef\xbe\xa0\xef\xbf\xb0",
       R"(\u00ad\u034f\u115f\u180e\u2060\u2064\u206f\u3164\ufeff\uffa0\ufff0)"},
      // The joiners and variation selectors too, also inside an emoji
      // sequence: a terminal draws the sequence as its parts, or the parts
      // alike whether they are joined or not.
      {"\xe2\x80\x8c\xe2\x80\x8d", R"(\u200c\u200d)"},
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9",
       "\xf0\x9f\x91\xa8\\u200d\xf0\x9f\x91\xa9"},
      {"\xe2\x9d\xa4\xef\xb8\x8f", "\xe2\x9d\xa4\\ufe0f"},
      // Above U+FFFF: eight digits, as quoteText writes them.
      {"\xf3\xa0\x80\x81\xf3\xa0\x81\x81\xf3\xa0\x81\xbf\xf3\xa0\x84\x80"
       "\xf3\xa0\xbf\xbf\xf0\x9b\xb2\xa0\xf0\x9d\x85\xb3",
       R"(\U000e0001\U000e0041\U000e007f\U000e0100\U000e0fff\U0001bca0)"
       R"(\U0001d173)"},
      // Neighbours that stay: U+00AC, U+00AE, U+200A, U+FFF9, U+E1000.
      {"\xc2\xac\xc2\xae\xe2\x80\x8a\xef\xbf\xb9\xf3\xa1\x80\x80",
       "\xc2\xac\xc2\xae\xe2\x80\x8a\xef\xbf\xb9\xf3\xa1\x80\x80"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(shown(c.in), c.out) << c.in;
}

// A terminal outside UTF-8 takes every byte 0x80 to 0x9F for a C1 control,
// also one inside a valid character: U+00DB is C3 9B, and 9B is CSI.
TEST(ShowingControls, OutsideUTF8ShowsEveryByteThatIsAC1Control) {
  const struct {
    std::string_view in, out;
  } kCases[] = {
      {"\xc3\x9b\x32J", "\xc3\\x9b\x32J"},  // U+00DB 2 J: would clear a screen
      {"\xc4\x81\xe2\x82\xac", "\xc4\\x81\xe2\\x82\xac"},
      {"\xf0\x9f\x98\x80", "\xf0\\x9f\\x98\\x80"},
      {"\xe3\x81\x82\xe3\x81", "\xe3\\x81\\x82\xe3\\x81"},
      // No byte of these is one: they stay as they are.
      {"\xc3\xa9\xc2\xa0\xe4\xb8\xa0\xa0\xff",
       "\xc3\xa9\xc2\xa0\xe4\xb8\xa0\xa0\xff"},
      // What is shown as \u in UTF-8 is shown so here too.
      {"\xc2\x9b\xe2\x80\xae", R"(\u009b\u202e)"},
      {"\x9b\x1b\r", R"(\x9b\x1b\r)"},
      {"a\nb", "a\nb"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(shown(c.in, Charset::kEightBit), c.out) << c.in;
    EXPECT_TRUE(holdsTerminalControls(c.in) == (c.in != c.out)) << c.in;
  }
}

// Every text of two bytes against the rule written out once more: a valid
// two-byte character is shown as \uhhhh when it is a C1 control, U+00AD,
// U+034F or U+061C;
// outside UTF-8 one whose second byte is 0x80 to 0x9F has that byte shown
// as \xhh; otherwise each byte stands alone.
TEST(ShowingControls, EveryTwoByteText) {
  auto alone = [](unsigned byte) -> std::string {
    const char named[] = {'\a', '\b', '\t', '\v', '\f', '\r'};
    const char letters[] = "abtvfr";
    for (int i = 0; i < 6; ++i)
      if (byte == static_cast<unsigned char>(named[i]))
        return std::string("\\") + letters[i];
    if ((byte < 0x20 && byte != '\n') || byte == 0x7f ||
        (byte >= 0x80 && byte <= 0x9f)) {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%02x", byte);
      return text;
    }
    return std::string(1, static_cast<char>(byte));
  };
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const char bytes[] = {static_cast<char>(first),
                            static_cast<char>(second)};
      const std::string_view text(bytes, 2);
      std::string utf8, eightBit;
      if (first >= 0xc2 && first <= 0xdf && second >= 0x80 && second <= 0xbf) {
        const unsigned c = (first & 0x1f) << 6 | (second & 0x3f);
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        const bool hidden = c <= 0x9f || c == 0xad || c == 0x34f || c == 0x61c;
        utf8 = hidden ? std::string(escape) : std::string(text);
        eightBit =
            hidden || second > 0x9f ? utf8 : alone(first) + alone(second);
      } else {
        utf8 = eightBit = alone(first) + alone(second);
      }
      ASSERT_EQ(shown(text), utf8) << first << " " << second;
      ASSERT_EQ(shown(text, Charset::kEightBit), eightBit)
          << first << " " << second;
      ASSERT_EQ(holdsTerminalControls(text), eightBit != text)
          << first << " " << second;
    }
  }
}

// Every text of up to four bytes drawn from the bytes where the rules turn:
// what is shown holds nothing the terminal would act on (showing it again
// changes nothing; outside UTF-8 it holds no byte 0x80 to 0x9F at all), and
// a text is found to hold controls exactly when it is changed outside UTF-8,
// which changes all that UTF-8 changes.
TEST(ShowingControls, ShownTextHoldsNoControls) {
  const unsigned char kBytes[] = {
      0x00, 0x0a, 0x1b, 0x41, 0x7f, 0x80, 0x81, 0x8b, 0x8e, 0x9b,
      0x9c, 0x9f, 0xa0, 0xa6, 0xaa, 0xad, 0xae, 0xbb, 0xbf, 0xc0,
      0xc2, 0xd8, 0xe0, 0xe2, 0xed, 0xef, 0xf0, 0xf3, 0xf4, 0xf5};
  constexpr std::size_t kCount = sizeof kBytes;
  std::string text;
  for (std::size_t length = 1; length <= 4; ++length) {
    std::size_t total = 1;
    for (std::size_t i = 0; i < length; ++i) total *= kCount;
    for (std::size_t n = 0; n < total; ++n) {
      text.clear();
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= kCount)
        text += static_cast<char>(kBytes[rest % kCount]);
      const std::string utf8 = shown(text);
      const std::string eightBit = shown(text, Charset::kEightBit);
      ASSERT_EQ(shown(utf8), utf8) << text;
      ASSERT_FALSE(holdsTerminalControls(eightBit))
          << text << " -> " << eightBit;
      ASSERT_EQ(holdsTerminalControls(text), eightBit != text) << text;
      if (utf8 != text) {
        ASSERT_NE(eightBit, text) << text;
      }
    }
  }
}

// Every character against the table: shown as an escape exactly when it is
// a C1 control or default-ignorable, in either character set; outside UTF-8
// the others have their bytes 0x80 to 0x9F shown as \xhh.
TEST(ShowingControls, EveryCharacter) {
  std::string text, utf8, eightBit;
  for (char32_t c = 0x80; c <= 0x10ffff; ++c) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    text.clear();
    base::appendUTF8(text, c);
    char escape[16];
    std::snprintf(escape, sizeof escape, c > 0xffff ? "\\U%08x" : "\\u%04x",
                  static_cast<unsigned>(c));
    const bool hidden = c <= 0x9f || base::isDefaultIgnorable(c);
    utf8 = hidden ? escape : text;
    eightBit.clear();
    for (char byte : text) {
      const auto value = static_cast<unsigned char>(byte);
      if (value >= 0x80 && value <= 0x9f) {
        std::snprintf(escape, sizeof escape, "\\x%02x", value);
        eightBit += escape;
      } else {
        eightBit += byte;
      }
    }
    if (hidden) eightBit = utf8;
    ASSERT_EQ(shown(text), utf8) << std::hex << unsigned(c);
    ASSERT_EQ(shown(text, Charset::kEightBit), eightBit)
        << std::hex << unsigned(c);
    ASSERT_EQ(holdsTerminalControls(text), eightBit != text)
        << std::hex << unsigned(c);
  }
}

// Long printable runs are checked eight bytes at a time: every byte, and the
// two-byte characters on either side of the rules, at every place of a
// longer text are found as they are alone.
TEST(ShowingControls, FindsControlsAtEveryPlaceInALongText) {
  std::vector<std::string> pieces;
  for (unsigned byte = 0; byte < 256; ++byte)
    pieces.emplace_back(1, static_cast<char>(byte));
  for (const char* both :
       {"\xc2\x9b", "\xc2\xa0", "\xc2\xad", "\xc3\x9b", "\xc3\xa9", "\xd8\x9c",
        "\xe2\x80\xae", "\xe2\x80\xaf", "\xef\xbb\xbf", "\xf3\xa0\x81\x81"})
    pieces.emplace_back(both);
  for (const std::string& piece : pieces) {
    const bool alone = holdsTerminalControls(piece);
    for (std::size_t before = 0; before <= 24; ++before) {
      const std::string text =
          std::string(before, 'a') + piece + std::string(24 - before, '~');
      ASSERT_EQ(holdsTerminalControls(text), alone)
          << static_cast<unsigned>(static_cast<unsigned char>(piece[0]))
          << " after " << before;
    }
  }
  EXPECT_FALSE(holdsTerminalControls(std::string(64, ' ') + "\n" +
                                     std::string(64, '}')));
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

// ftp://h/%C3%9B2J decodes to U+00DB 2 J, whose 9B a terminal outside UTF-8
// takes for CSI: the locale says which kind of terminal it is.
TEST(WriteText, ShowsWhatTheLocaleMakesAControl) {
  const struct {
    std::map<std::string, std::string> environment;
    std::string_view out;
  } kCases[] = {
      {{{"LANG", "C.UTF-8"}}, "/\xc3\x9b\x32J\n"},
      {{{"LC_ALL", "en_US.utf8"}, {"LANG", "C"}}, "/\xc3\x9b\x32J\n"},
      {{}, "/\xc3\\x9b2J\n"},
      {{{"LANG", "POSIX"}}, "/\xc3\\x9b2J\n"},
      {{{"LANG", "de_DE.ISO-8859-1"}}, "/\xc3\\x9b2J\n"},
      {{{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, "/\xc3\\x9b2J\n"},
  };
  const std::string_view parts[] = {"/\xc3\x9b\x32J", "\n"};
  for (const auto& c : kCases) {
    CapturedProcess terminal({"t"}, c.environment);
    terminal.setTerminal(Stream::kOut, true);
    terminal.run([&] { return writeText(Stream::kOut, parts); });
    EXPECT_EQ(terminal.out(), c.out) << testing::PrintToString(c.environment);

    CapturedProcess pipe({"t"}, c.environment);
    pipe.run([&] { return writeText(Stream::kOut, parts); });
    EXPECT_EQ(pipe.out(), "/\xc3\x9b\x32J\n");
  }
}

// A process that counts the variables asked of it.
class CountingProcess final : public Process {
 public:
  explicit CountingProcess(bool terminal) : terminal_(terminal) {}
  std::span<const char* const> arguments() const override { return {}; }
  std::optional<std::string_view> environment(std::string_view) const override {
    ++lookups;
    return std::nullopt;
  }
  int write(Stream, std::span<const std::string_view>) override { return 0; }
  bool isTerminal(Stream) override { return terminal_; }
  [[noreturn]] void exit(int status) override { _exit(status); }

  mutable int lookups = 0;

 private:
  bool terminal_;
};

TEST(WriteText, ReadsTheLocaleOnlyForATerminal) {
  for (bool terminal : {false, true}) {
    CountingProcess process(terminal);
    Process* previous = install(&process);
    (void)writeText(Stream::kOut, "/\xc3\x9b\n");
    (void)writeText(Stream::kOut, "/plain\n");
    install(previous);
    EXPECT_EQ(process.lookups > 0, terminal) << terminal;
  }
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
