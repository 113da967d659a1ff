// SPDX-License-Identifier: MIT
// The zone reader on arbitrary bytes: the first 8 are an instant (little
// endian), the rest a TZif file. Checked: no sanitizer report, and a zone
// that loads has every offset, and the offset it gives at the instant,
// within the 24:59:59 a clock can show either way.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "linkpeel/logging/zone.h"

namespace {

using linkpeel::logging::Zone;

constexpr long kMaxOffset = 24 * 3600L + 59 * 60 + 59;

bool withinLimit(long offset) {
  return offset >= -kMaxOffset && offset <= kMaxOffset;
}

std::string number(long long value) { return std::to_string(value); }

void checkOffset(long offset, const char* property, std::string_view bytes) {
  if (withinLimit(offset)) return;
  const std::string shown = number(offset);
  FUZZ_CHECK(false, property, {"input", bytes}, {"offset", shown});
}

void checkZone(const Zone& zone, std::int64_t instant, std::string_view bytes) {
  checkOffset(zone.initialOffset, "time type 0 is within the limit", bytes);
  for (long offset : zone.offsetsAfter)
    checkOffset(offset, "every transition's offset is within the limit", bytes);
  if (zone.rule) {
    checkOffset(zone.rule->standardOffset, "the footer's standard offset",
                bytes);
    if (zone.rule->daylight)
      checkOffset(zone.rule->daylight->offset, "the footer's daylight offset",
                  bytes);
  }
  checkOffset(linkpeel::logging::zoneOffset(zone, instant),
              "the offset at the instant is within the limit", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < sizeof(std::int64_t)) return 0;
  std::int64_t instant;
  std::memcpy(&instant, data, sizeof instant);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 8,
                               size - 8);
  if (const auto zone = linkpeel::logging::parseZone(bytes))
    checkZone(*zone, instant, bytes);
  return 0;
}
