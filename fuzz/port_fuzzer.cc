// SPDX-License-Identifier: MIT
// hostname, port and portNumber of parsed records: the input as a URL, and
// "ftp://" followed by the input, which makes most inputs an authority.
//
// Checked: the host is the hostname (in brackets for a bracketed literal)
// followed by nothing or by ":" and the port; the port is ASCII digits;
// portNumber gives no number for no port, the number itself when the
// digits stand for one up to 65535 (leading zeros allowed), and otherwise a
// bad-port error naming ":" and the digits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::urltext::URLErrorKind;
using linkpeel::urltext::URLRecord;

bool allDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void checkLayout(std::string_view input, const URLRecord& url) {
  const std::string_view host = url.host(), name = url.hostname(),
                         port = url.port();
  FUZZ_CHECK(allDigits(port), "a port is ASCII digits", {"input", input},
             {"host", host}, {"port", port});
  const bool bracketed = host.starts_with('[');
  std::string rebuilt =
      bracketed ? "[" + std::string(name) + "]" : std::string(name);
  // "h:" has an empty port, and so does "h".
  if (!port.empty() || host.size() > rebuilt.size()) rebuilt += ':';
  rebuilt += port;
  FUZZ_CHECK(rebuilt == host,
             "the host is its hostname, then nothing or \":\" and the port",
             {"input", input}, {"host", host}, {"hostname", name},
             {"port", port});
}

// The value of the digits, or none past 65535.
std::optional<std::uint16_t> valueOf(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

void checkNumber(std::string_view input, const URLRecord& url) {
  const std::string_view port = url.port();
  const auto number = url.portNumber();
  if (port.empty()) {
    FUZZ_CHECK(number.ok() && !number.value(), "no port gives no number",
               {"input", input}, {"host", url.host()},
               {"error", linkpeel::fuzz::errorText(number)});
    return;
  }
  const std::optional<std::uint16_t> expected = valueOf(port);
  if (!expected) {
    FUZZ_CHECK(!number.ok() && number.error().kind == URLErrorKind::kBadPort &&
                   number.error().detail == ":" + std::string(port),
               "a port past 65535 is a bad-port error naming it",
               {"input", input}, {"port", port});
    return;
  }
  const std::string shown =
      number.ok() && number.value() ? std::to_string(**number) : "(none)";
  FUZZ_CHECK(number.ok() && number.value() == expected,
             "a port up to 65535 gives its number", {"input", input},
             {"port", port}, {"number", shown},
             {"error", linkpeel::fuzz::errorText(number)});
}

void checkText(std::string_view input, std::string_view text) {
  const auto url = linkpeel::urltext::parseURLText(text);
  if (!url.ok()) return;
  checkLayout(input, url.value());
  checkNumber(input, url.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkText(input, input);
  checkText(input, "ftp://" + std::string(input));
  return 0;
}
