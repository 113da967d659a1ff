// SPDX-License-Identifier: MIT
// URLRecord::fromParts on arbitrary parts. Input: one control byte, then
// the text fields of URLParts in their order (scheme, opaque, userName,
// password, host, path, rawPath, rawQuery, fragment) separated by NUL
// bytes; missing fields are empty. Bit 0 of the control byte makes the user
// present, bit 1 sets passwordSet, bit 2 forceQuery.
//
// Checked: a refusal names a part and gives that part's text as it was
// given. Accepted parts are kept as given (the scheme in lower case, and
// rawPath dropped only where it is the path's canonical encoding); their
// record's parts build it again; and its text parses back to a record that
// serialises alike, with every decoded field as given.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "fuzz/text.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::fuzz::errorText;
using linkpeel::fuzz::lowerCase;
using linkpeel::urltext::URLParts;
using linkpeel::urltext::URLRecord;
using linkpeel::urltext::URLUserInfo;

URLParts partsOf(std::string_view input) {
  URLParts parts;
  if (input.empty()) return parts;
  const auto control = static_cast<unsigned char>(input[0]);
  std::vector<std::string_view> fields =
      linkpeel::fuzz::splitAtNul(input.substr(1));
  fields.resize(9);
  parts.scheme = fields[0];
  parts.opaque = fields[1];
  if (control & 1)
    parts.user = URLUserInfo{fields[2], fields[3], (control & 2) != 0};
  parts.host = fields[4];
  parts.path = fields[5];
  parts.rawPath = fields[6];
  parts.forceQuery = (control & 4) != 0;
  parts.rawQuery = fields[7];
  parts.fragment = fields[8];
  return parts;
}

// The part a refusal names, as it was given.
std::optional<std::string_view> partNamed(const URLParts& parts,
                                          std::string_view name) {
  if (name == "scheme") return parts.scheme;
  if (name == "opaque") return parts.opaque;
  if (name == "userName" && parts.user) return parts.user->userName;
  if (name == "password" && parts.user) return parts.user->password;
  if (name == "host") return parts.host;
  if (name == "path") return parts.path;
  if (name == "rawPath") return parts.rawPath;
  if (name == "rawQuery") return parts.rawQuery;
  if (name == "fragment") return parts.fragment;
  return std::nullopt;
}

// Every field but scheme and rawPath, which fromParts may store otherwise.
bool sameDecodedFields(const URLParts& a, const URLParts& b) {
  return a.opaque == b.opaque && a.user == b.user && a.host == b.host &&
         a.path == b.path && a.forceQuery == b.forceQuery &&
         a.rawQuery == b.rawQuery && a.fragment == b.fragment;
}

void checkStored(std::string_view input, const URLParts& given,
                 const URLRecord& built) {
  const URLParts kept = built.parts();
  const std::string shown = serializeURL(built);
  FUZZ_CHECK(
      kept.scheme == lowerCase(given.scheme) && sameDecodedFields(kept, given),
      "fromParts keeps the parts as given, the scheme in lower case",
      {"input", input}, {"built", shown});
  const bool canonical =
      given.rawPath == linkpeel::urltext::percentEncode(
                           given.path, linkpeel::urltext::Mode::kPath) ||
      given.rawPath == "*";
  FUZZ_CHECK(
      kept.rawPath == given.rawPath || (kept.rawPath.empty() && canonical),
      "fromParts drops rawPath only where it is the canonical encoding",
      {"input", input}, {"given rawPath", given.rawPath},
      {"kept rawPath", kept.rawPath});

  const auto again = URLRecord::fromParts(kept);
  FUZZ_CHECK(again.ok() && again->parts() == kept,
             "a built record's parts build it again", {"input", input},
             {"built", shown}, {"error", errorText(again)});
}

void checkReparse(std::string_view input, const URLRecord& built) {
  const std::string text = serializeURL(built);
  const auto parsed = linkpeel::urltext::parseURLText(text);
  FUZZ_CHECK(parsed.ok(), "accepted parts serialise to text that parses",
             {"input", input}, {"serialised", text},
             {"error", errorText(parsed)});
  const std::string again = serializeURL(parsed.value());
  FUZZ_CHECK(again == text, "accepted parts re-parse to an equal record",
             {"input", input}, {"serialised", text}, {"re-parsed", again});
  // A path whose written form was accepted but whose first segment holds a
  // ":" once it is encoded afresh ("{%3A" as written, "{:" decoded) is
  // written behind "./", which it then keeps: the text reads back as the
  // same text, not the same path. A path given without a written form has
  // no such excuse.
  URLParts expected = built.parts();
  const std::string dotted = "./" + std::string(expected.path);
  if (!expected.rawPath.empty() && text.starts_with("./") &&
      !expected.path.starts_with("./")) {
    expected.path = dotted;
  }
  FUZZ_CHECK(parsed->scheme() == built.scheme() &&
                 sameDecodedFields(parsed->parts(), expected),
             "accepted parts re-parse to the same decoded fields",
             {"input", input}, {"serialised", text}, {"path", parsed->path()});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const URLParts given = partsOf(input);
  const auto built = URLRecord::fromParts(given);
  if (!built.ok()) {
    const auto part = partNamed(given, built.error().part);
    FUZZ_CHECK(part && *part == built.error().value,
               "a refusal names a part and gives it as it was given",
               {"input", input}, {"error", built.error().text()});
    return 0;
  }
  checkStored(input, given, built.value());
  checkReparse(input, built.value());
  return 0;
}
