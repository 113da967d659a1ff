// SPDX-License-Identifier: MIT
// The integer grammar of option values: an optional sign, then digits in
// base 10, or base 16, 2 or 8 after 0x, 0b or 0o (either case) or a leading
// 0; "_" only between two digits or after a base prefix; signed 64-bit.
//
//   parseInteger("0x1F").value() == 31
//   parseInteger("08").error().reason() == "parse error"
#ifndef LINKPEEL_DISPATCH_INTEGER_H_
#define LINKPEEL_DISPATCH_INTEGER_H_

#include <cstdint>
#include <string_view>

#include "linkpeel/base/result.h"

namespace linkpeel::dispatch {

struct IntegerError {
  // A well-formed number outside the 64-bit range, or digits that pass
  // 2^64 - 1 before anything else goes wrong.
  bool outOfRange;

  std::string_view reason() const {
    return outOfRange ? "value out of range" : "parse error";
  }
  std::string_view syntaxReason() const {
    return outOfRange ? "value out of range" : "invalid syntax";
  }
};

base::Result<std::int64_t, IntegerError> parseInteger(std::string_view text);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_INTEGER_H_
