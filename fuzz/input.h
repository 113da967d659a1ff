// SPDX-License-Identifier: MIT
// How the fuzzers that take more than one text read them from one input:
// pieces separated by NUL bytes, which the texts then cannot hold.
//
//   const auto pieces = linkpeel::fuzz::splitAtNul(input);  // "a\0b" -> a, b
#ifndef LINKPEEL_FUZZ_INPUT_H_
#define LINKPEEL_FUZZ_INPUT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace linkpeel::fuzz {

// The pieces between NUL bytes, in order: one more than there are NUL
// bytes, so the empty input is one empty piece.
inline std::vector<std::string_view> splitAtNul(std::string_view input) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t nul = input.find('\0', start);
    pieces.push_back(input.substr(start, nul - start));
    if (nul == std::string_view::npos) return pieces;
    start = nul + 1;
  }
}

// The error's text, or "" when there is none: for showing a Result.
template <class R>
std::string errorText(const R& result) {
  return result.ok() ? std::string() : result.error().text();
}

}  // namespace linkpeel::fuzz

#endif  // LINKPEEL_FUZZ_INPUT_H_
