// SPDX-License-Identifier: MIT
// parseURLText and serializeURL on arbitrary bytes, and quoteText on the same
// bytes. Checked: a parsed record keeps the record's rules, its serialised
// text parses again to the same text and to a record equal to it, hashing
// alike, its parts rebuild the same fields through fromParts, and quoted
// text is printable UTF-8 between quotation marks that reads back as the
// input.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::urltext::decodeUTF8;
using linkpeel::urltext::Mode;
using linkpeel::urltext::URLRecord;

bool hasUpperCase(std::string_view text) {
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

// Runs on the record parsed from the fuzz input and again, from checkSerialization, on the one
// parsed from the serialised text. In the second case the "input" that a failure reports is that
// text, not the fuzz input.
void checkRecord(std::string_view input, const URLRecord& url) {
  FUZZ_CHECK(!hasUpperCase(url.scheme()), "the scheme is lower case",
             {"input", input}, {"scheme", url.scheme()});
  if (!url.opaque().empty()) {
    FUZZ_CHECK(!url.user() && url.host().empty() && url.path().empty(),
               "an opaque URL has no user, host or path", {"input", input},
               {"opaque", url.opaque()}, {"host", url.host()},
               {"path", url.path()});
  }
  // An empty rawPath gives nothing to compare, even when path() is not empty.
  if (!url.rawPath().empty()) {
    const auto decoded =
        linkpeel::urltext::percentDecode(url.rawPath(), Mode::kPath);
    FUZZ_CHECK(decoded.ok() && decoded.value() == url.path(),
               "a written path decodes to the path", {"input", input},
               {"rawPath", url.rawPath()}, {"path", url.path()});
  }
}

void checkSerialization(std::string_view input, const URLRecord& url) {
  const std::string once = serializeURL(url);
  const auto again = linkpeel::urltext::parseURLText(once);
  FUZZ_CHECK(again.ok(), "the serialised URL parses", {"input", input},
             {"serialised", once},
             {"error", again.ok() ? std::string() : again.error().text()});
  // Reading value() relies on the check above having stopped the run on a failed parse.
  checkRecord(once, again.value());
  const std::string twice = serializeURL(again.value());
  // The comparison is with the first serialisation, not with the input, which may be spelt
  // differently: a scheme written "HTTP" comes back in lower case.
  FUZZ_CHECK(twice == once, "serialising a parsed serialisation is idempotent",
             {"input", input}, {"once", once}, {"twice", twice});
  const std::hash<URLRecord> hash;
  // Equal records must hash alike, or lookups in unordered containers would miss them.
  FUZZ_CHECK(again.value() == url && hash(again.value()) == hash(url),
             "a record equals its normal form's record and hashes alike",
             {"input", input}, {"serialised", once});
}

// The parts of a parsed record rebuild it: fromParts accepts them and gives
// an equal record.
void checkRebuild(std::string_view input, const URLRecord& url) {
  const auto rebuilt = URLRecord::fromParts(url.parts());
  FUZZ_CHECK(rebuilt.ok(), "fromParts accepts the parts of a parsed record",
             {"input", input},
             {"error", rebuilt.ok() ? std::string() : rebuilt.error().text()});
  FUZZ_CHECK(rebuilt.value().parts() == url.parts() && rebuilt.value() == url,
             "fromParts of a parsed record's parts gives the same fields",
             {"input", input}, {"rebuilt", serializeURL(rebuilt.value())});
}

// Reads exactly `digits` lower-case hex digits from `at`: "e9" gives 14 * 16 + 9 = 233. Upper-case
// digits are refused, which keeps unquote strict about the form. Eight digits, the most asked for,
// just fit the 32 bits of the value.
std::optional<char32_t> hexNumber(std::string_view text, std::size_t at,
                                  std::size_t digits) {
  // The subtraction is unsigned, so `at` must not be past the end; unquote's test for a lone
  // backslash ensures that.
  if (text.size() - at < digits) return std::nullopt;
  char32_t value = 0;
  for (const char c : text.substr(at, digits)) {
    value *= 16;
    if (c >= '0' && c <= '9') {
      value += c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value += c - 'a' + 10;
    } else {
      return std::nullopt;
    }
  }
  return value;
}

// The bytes a quoted text stands for; nullopt when it is not in the form
// quoteText writes (the quotation marks already removed).
std::optional<std::string> unquote(std::string_view body) {
  std::string out;
  // The header has no increment: each branch moves i past what it consumed or returns.
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] == '"') return std::nullopt;
    if (body[i] != '\\') {
      // Bytes outside escapes are copied one at a time, so multi-byte UTF-8 sequences pass through
      // unchanged.
      out += body[i++];
      continue;
    }
    // A backslash at the very end has no letter after it, and reading body[i + 1] would go out of
    // bounds.
    if (i + 1 == body.size()) return std::nullopt;
    const char kind = body[i + 1];
    i += 2;
    // The two strings run in parallel and must keep the same order: 'n' is at index 3 in the
    // first, and the line feed is at index 3 in the second.
    constexpr std::string_view kLetters = "abfnrtv",
                               kControls = "\a\b\f\n\r\t\v";
    if (const auto letter = kLetters.find(kind); letter != kLetters.npos) {
      out += kControls[letter];
    } else if (kind == '"' || kind == '\\') {
      out += kind;
    } else if (kind == 'x' || kind == 'u' || kind == 'U') {
      const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 8;
      const auto value = hexNumber(body, i, digits);
      // Only the eight-digit form can exceed the last Unicode code point; it is refused before
      // appendUTF8 sees it.
      if (!value || *value > 0x10FFFF) return std::nullopt;
      if (kind == 'x') {
        out += static_cast<char>(*value);
      } else {
        linkpeel::base::appendUTF8(out, *value);
      }
      i += digits;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

void checkQuote(std::string_view input) {
  const std::string quoted = linkpeel::urltext::quoteText(input);
  // The size test matters because a single quotation mark would be both front and back.
  FUZZ_CHECK(
      quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"',
      "quoted text stands between quotation marks", {"input", input},
      {"quoted", quoted});
  for (std::size_t i = 0; i < quoted.size();) {
    const auto c = decodeUTF8(quoted, i);
    FUZZ_CHECK(c.valid, "quoted text is valid UTF-8", {"input", input},
               {"quoted", quoted});
    // This bound is independent of the library's isPrintable, which the next check consults.
    FUZZ_CHECK(c.codePoint >= 0x20 && c.codePoint != 0x7F,
               "quoted text holds no control byte", {"input", input},
               {"quoted", quoted});
    FUZZ_CHECK(linkpeel::urltext::isPrintable(c.codePoint),
               "quoted text holds only printable characters", {"input", input},
               {"quoted", quoted});
    i += c.size;
  }
  // The outer marks are cut off first, since unquote refuses a bare quotation mark.
  const auto back =
      unquote(std::string_view(quoted).substr(1, quoted.size() - 2));
  FUZZ_CHECK(back && *back == input, "quoted text reads back as the input",
             {"input", input}, {"quoted", quoted},
             {"read back", back ? *back : std::string("(malformed)")});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto parsed = linkpeel::urltext::parseURLText(input); parsed.ok()) {
    checkRecord(input, parsed.value());
    checkSerialization(input, parsed.value());
    checkRebuild(input, parsed.value());
  }
  // Quoting is checked on every input, including text that does not parse as a URL.
  checkQuote(input);
  return 0;
}
