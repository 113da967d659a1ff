// SPDX-License-Identifier: MIT
// parseQuery and encodeQuery. The input is read twice: as a query text, and
// as pairs, its NUL-separated pieces taken two by two as name and value (a
// last piece alone is a name with an empty value).
//
// Checked, on the text: parseQuery fails exactly when a pair holds a "%"
// not followed by two hex digits, naming the first such pair; otherwise its
// pairs are the pieces between "&" (empty ones left out), each split at its
// first "=" and form-decoded; get, getAll and has agree with them; and
// encoding them gives a text that parses to them again. On the pairs:
// encodeQuery writes only what the form encoding keeps, "+" and upper-case
// escapes, parses back to the same pairs in order, is what appendQueryPair
// writes pair by pair, and is what a URL's query holds as it stands.
#include <algorithm>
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
using linkpeel::fuzz::hexValue;
using linkpeel::fuzz::isHex;
using linkpeel::urltext::encodeQuery;
using linkpeel::urltext::parseQuery;
using linkpeel::urltext::QueryParam;
using linkpeel::urltext::QueryParams;

struct Pair {
  std::string name;
  std::string value;
  bool operator==(const Pair&) const = default;
};

bool hasBrokenEscape(std::string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != '%') continue;
    if (piece.size() - i < 3 || !isHex(piece[i + 1]) || !isHex(piece[i + 2]))
      return true;
    i += 2;
  }
  return false;
}

std::string formDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      out +=
          static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The query's pieces between "&", empty ones left out.
std::vector<std::string_view> piecesOf(std::string_view query) {
  std::vector<std::string_view> pieces;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    if (amp != 0) pieces.push_back(query.substr(0, amp));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return pieces;
}

std::vector<Pair> pairsOf(const QueryParams& params) {
  std::vector<Pair> pairs;
  for (const QueryParam p : params) {
    pairs.push_back({std::string(p.name), std::string(p.value)});
  }
  return pairs;
}

std::string shownPairs(const std::vector<Pair>& pairs) {
  std::string out;
  for (const Pair& p : pairs) {
    out.append(out.empty() ? "" : " | ").append(p.name).append(" = ");
    out.append(p.value);
  }
  return out;
}

// get, getAll and has against the pairs, for the first few names (each
// lookup walks every pair).
void checkLookups(std::string_view query, const QueryParams& params,
                  const std::vector<Pair>& pairs) {
  constexpr std::size_t kNames = 8;
  for (std::size_t i = 0; i < std::min(pairs.size(), kNames); ++i) {
    const std::string& name = pairs[i].name;
    std::vector<std::string_view> all;
    for (const Pair& p : pairs) {
      if (p.name == name) all.push_back(p.value);
    }
    const std::optional<std::string_view> first = params.get(name);
    FUZZ_CHECK(params.has(name) && first && *first == all.front() &&
                   params.getAll(name) == all,
               "get, getAll and has agree with the pairs", {"query", query},
               {"name", name});
  }
  FUZZ_CHECK(params.size() == pairs.size() && params.empty() == pairs.empty(),
             "size and empty count the pairs", {"query", query});
}

void checkQueryText(std::string_view query) {
  const std::vector<std::string_view> pieces = piecesOf(query);
  const auto broken = std::find_if(pieces.begin(), pieces.end(),
                                   [](auto p) { return hasBrokenEscape(p); });
  const auto params = parseQuery(query);
  if (broken != pieces.end()) {
    FUZZ_CHECK(!params.ok() && params.error().pair == *broken &&
                   params.error().inner.kind ==
                       linkpeel::urltext::URLErrorKind::kBadEscape,
               "a broken escape fails the query, naming its pair",
               {"query", query}, {"pair", *broken},
               {"error", errorText(params)});
    return;
  }
  FUZZ_CHECK(params.ok(), "a query without a broken escape parses",
             {"query", query}, {"error", errorText(params)});
  std::vector<Pair> expected;
  for (const std::string_view piece : pieces) {
    const std::size_t equals = piece.find('=');
    expected.push_back({formDecoded(piece.substr(0, equals)),
                        equals == std::string_view::npos
                            ? std::string()
                            : formDecoded(piece.substr(equals + 1))});
  }
  const std::vector<Pair> got = pairsOf(params.value());
  FUZZ_CHECK(got == expected, "the pairs are the decoded pieces",
             {"query", query}, {"pairs", shownPairs(got)},
             {"expected", shownPairs(expected)});
  checkLookups(query, params.value(), got);

  const std::string encoded = encodeQuery(params.value());
  const auto again = parseQuery(encoded);
  FUZZ_CHECK(again.ok() && pairsOf(again.value()) == got,
             "the encoded pairs of a query parse to the same pairs",
             {"query", query}, {"encoded", encoded});
}

bool keptInForm(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.' || c == '_';
}

// Only the bytes the form keeps, "+" for a space, "%" and two upper-case
// hex digits, and the "=" and "&" between names, values and pairs.
bool isFormEncoded(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (keptInForm(c) || c == '+' || c == '=' || c == '&') continue;
    if (c != '%' || text.size() - i < 3) return false;
    for (const char digit : text.substr(i + 1, 2)) {
      if (!isHex(digit) || (digit >= 'a' && digit <= 'f')) return false;
    }
    i += 2;
  }
  return true;
}

void checkPairs(std::string_view input) {
  const std::vector<std::string_view> pieces =
      linkpeel::fuzz::splitAtNul(input);
  std::vector<QueryParam> params;
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < pieces.size(); i += 2) {
    const std::string_view value =
        i + 1 < pieces.size() ? pieces[i + 1] : std::string_view();
    params.push_back({pieces[i], value});
    pairs.push_back({std::string(pieces[i]), std::string(value)});
  }
  const std::string encoded = encodeQuery(params);
  FUZZ_CHECK(isFormEncoded(encoded), "encodeQuery writes the form encoding",
             {"input", input}, {"encoded", encoded});

  std::string byPair;
  for (const QueryParam& p : params) {
    if (!byPair.empty()) byPair += '&';
    linkpeel::urltext::appendQueryPair(byPair, p.name, p.value);
  }
  FUZZ_CHECK(byPair == encoded, "appendQueryPair writes what encodeQuery does",
             {"input", input}, {"encodeQuery", encoded},
             {"appendQueryPair", byPair});

  const auto parsed = parseQuery(encoded);
  FUZZ_CHECK(parsed.ok(), "encoded pairs parse", {"input", input},
             {"encoded", encoded}, {"error", errorText(parsed)});
  const std::vector<Pair> back = pairsOf(parsed.value());
  FUZZ_CHECK(back == pairs, "encode then parse gives the same pairs",
             {"input", input}, {"encoded", encoded},
             {"pairs", shownPairs(pairs)}, {"parsed", shownPairs(back)});

  const std::string url = "http://h/?" + encoded;
  const auto record = linkpeel::urltext::parseURLText(url);
  FUZZ_CHECK(record.ok() && record->rawQuery() == encoded,
             "an encoded query is a URL's query as it stands", {"input", input},
             {"url", url}, {"error", errorText(record)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkQueryText(input);
  checkPairs(input);
  return 0;
}
