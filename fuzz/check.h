// SPDX-License-Identifier: MIT
// What the fuzzers share: a failed property prints the input and the values
// involved, then traps, so that libFuzzer keeps the input as a reproducer.
//
//   FUZZ_CHECK(again.ok(), "the serialised URL parses", {"input", input},
//              {"serialised", once});
#ifndef LINKPEEL_FUZZ_CHECK_H_
#define LINKPEEL_FUZZ_CHECK_H_

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace linkpeel::fuzz {

struct Shown {
  std::string_view label;
  std::string_view bytes;
};

// Written as a C string literal, octal escapes for everything outside
// printable ASCII, so that a failing input can be pasted into a test.
inline void printLiteral(const Shown& shown) {
  std::fprintf(stderr, "  %.*s: \"", static_cast<int>(shown.label.size()),
               shown.label.data());
  for (const char c : shown.bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      std::fprintf(stderr, "\\%c", byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
      std::fputc(byte, stderr);
    } else {
      std::fprintf(stderr, "\\%03o", byte);
    }
  }
  std::fputs("\"\n", stderr);
}

[[noreturn]] inline void fail(const char* property,
                              std::initializer_list<Shown> shown) {
  std::fprintf(stderr, "\nproperty violated: %s\n", property);
  for (const Shown& s : shown) printLiteral(s);
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace linkpeel::fuzz

// The values to show are only built when the condition fails.
#define FUZZ_CHECK(condition, property, ...)                           \
  do {                                                                 \
    if (!(condition)) ::linkpeel::fuzz::fail(property, {__VA_ARGS__}); \
  } while (0)

#endif  // LINKPEEL_FUZZ_CHECK_H_
