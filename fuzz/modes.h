// SPDX-License-Identifier: MIT
// The component modes of percent coding, each with the name a fuzzer's
// failure shows, for the fuzzers that try every mode.
#ifndef LINKPEEL_FUZZ_MODES_H_
#define LINKPEEL_FUZZ_MODES_H_

#include <string_view>

#include "linkpeel/urltext/percent.h"

namespace linkpeel::fuzz {

inline constexpr struct {
  urltext::Mode mode;
  std::string_view name;
} kModes[] = {{urltext::Mode::kPath, "path"},
              {urltext::Mode::kHost, "host"},
              {urltext::Mode::kZone, "zone"},
              {urltext::Mode::kUserInfo, "user info"},
              {urltext::Mode::kFragment, "fragment"}};

}  // namespace linkpeel::fuzz

#endif  // LINKPEEL_FUZZ_MODES_H_
