// SPDX-License-Identifier: MIT
// Test-only: URL texts generated from pieces that steer a text through every
// branch of the grammar (schemes, authorities, brackets, escapes good and
// bad, bytes that must be encoded, controls), for the property tests.
#ifndef LINKPEEL_URLTEXT_TESTING_GENERATED_TEXT_H_
#define LINKPEEL_URLTEXT_TESTING_GENERATED_TEXT_H_

#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace linkpeel::urltext_testing {

inline constexpr std::string_view kURLPieces[] = {
    "ftp:",    "S3:",         "HTTP:", "a",        "Z",    "1",    "+",
    "-",       ".",           "..",    "/",        "//",   "///",  ":",
    "@",       "?",           "#",     "[",        "]",    "{",    "^",
    "%25",     "%2F",         "%2f",   "%2E",      "%3A",  "%41",  "%7e",
    "%7B",     "%C3%A9",      "%zz",   "%",        "%2",   " ",    "!",
    "*",       "'",           "\\",    "\xc3\xa9", "\xff", "\x01", "\x7f",
    "fe80::1", "fe80::1%25x", ":80",   "[::1]",    "%20",  "~",    ";",
    "=",       "&",           "$"};

/// Up to most pieces drawn from kURLPieces; empty now and then.
inline std::string generatedURLText(std::mt19937& rng, std::size_t most = 12) {
  std::uniform_int_distribution<std::size_t> count(0, most);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kURLPieces) - 1);
  std::string text;
  for (std::size_t n = count(rng); n > 0; --n) text += kURLPieces[pick(rng)];
  return text;
}

}  // namespace linkpeel::urltext_testing

#endif  // LINKPEEL_URLTEXT_TESTING_GENERATED_TEXT_H_
