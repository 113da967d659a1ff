// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/query.h"

#include "linkpeel/base/ascii.h"
#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/percent_coding.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

// Decodes a piece that countEscapes accepted onto the end of out.
void appendFormDecoded(std::string& out, string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Reads two bytes ahead without a bounds check, relying on the earlier check of the piece.
      // "%2B" gives 2 * 16 + 11 = 43, a "+" that is appended as such and not turned into a space.
      out += static_cast<char>(internal::hexValue(piece[i + 1]) * 16 +
                               internal::hexValue(piece[i + 2]));
      // Skips the two digits; the loop's own step passes the "%".
      i += 2;
    } else {
      out += c;
    }
  }
}

// Letters, digits and "*-._" are written as they are.
bool keptInForm(char c) {
  return base::isASCIILetter(c) || base::isASCIIDigit(c) || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

void appendFormEncoded(std::string& out, string_view text) {
  for (char c : text) {
    if (keptInForm(c)) {
      out += c;
    } else if (c == ' ') {
      // A "+" in the text itself takes the branch below and becomes "%2B", so the two stay apart
      // when read back.
      out += '+';
    } else {
      // Where char is signed, a byte such as 0xE9 would be negative and so would the index from
      // its shift. Unsigned, it gives digits 14 and 9: "%E9".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += base::kUpperHexDigits[byte >> 4];
      out += base::kUpperHexDigits[byte & 0xF];
    }
  }
}

// The pairs written as a query: name=value, joined by "&".
template <class Pairs>
std::string encodePairs(const Pairs& pairs) {
  std::string out;
  for (const QueryParam& p : pairs) {
    // An empty out means no pair was written yet: even a pair of empty name and value leaves a
    // "=".
    if (!out.empty()) out += '&';
    appendQueryPair(out, p.name, p.value);
  }
  return out;
}

}  // namespace

std::string URLQueryError::text() const {
  std::string out(kOperation);
  out += ' ';
  base::appendQuoted(out, pair);
  out.append(": ").append(inner.text());
  return out;
}

Result<QueryParams, URLQueryError> parseQuery(std::string_view rawQuery) {
  QueryParams params;
  // Decoding never lengthens a piece, and "&" and "=" are not kept.
  params.text_.reserve(rawQuery.size());
  while (!rawQuery.empty()) {
    const std::size_t amp = rawQuery.find('&');
    const string_view piece = rawQuery.substr(0, amp);
    rawQuery.remove_prefix(amp == string_view::npos ? rawQuery.size()
                                                    : amp + 1);
    if (piece.empty()) continue;
    // Checked whole, before anything is decoded, which lets appendFormDecoded go without checks.
    // An escape cannot straddle the "=", as that is no hex digit.
    if (auto checked = internal::countEscapes(piece, Mode::kPath);
        !checked.ok()) {
      return URLQueryError{std::string(piece), std::move(checked).error()};
    }
    // Split before decoding, so an escaped "%3D" stays part of its name or value. "a=b=c" is the
    // name "a" with the value "b=c".
    const std::size_t equals = piece.find('=');
    const string_view name = piece.substr(0, equals);
    // Without this case npos + 1 would wrap to 0 and the name would be repeated as the value.
    const string_view value =
        equals == string_view::npos ? string_view() : piece.substr(equals + 1);
    // Offsets stay right when text_ moves. "q=a+b&x" fills text_ with "qa bx" and gives the pairs
    // {0, 1, 3} and {4, 1, 0}.
    const std::size_t offset = params.text_.size();
    appendFormDecoded(params.text_, name);
    const std::size_t nameSize = params.text_.size() - offset;
    appendFormDecoded(params.text_, value);
    params.pairs_.push_back(
        {offset, nameSize, params.text_.size() - offset - nameSize});
  }
  return params;
}

std::optional<std::string_view> QueryParams::get(std::string_view name) const& {
  for (const QueryParam p : *this) {
    if (p.name == name) return p.value;
  }
  // Tells a missing name from one with an empty value, which gives "".
  return std::nullopt;
}

std::vector<std::string_view> QueryParams::getAll(
    std::string_view name) const& {
  std::vector<std::string_view> values;
  for (const QueryParam p : *this) {
    if (p.name == name) values.push_back(p.value);
  }
  return values;
}

bool QueryParams::has(std::string_view name) const {
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (at(i).name == name) return true;
  }
  return false;
}

void appendQueryPair(std::string& out, std::string_view name,
                     std::string_view value) {
  // name and value must not be views of out, since appending can move its buffer.
  appendFormEncoded(out, name);
  out += '=';
  appendFormEncoded(out, value);
}

std::string encodeQuery(std::span<const QueryParam> pairs) {
  return encodePairs(pairs);
}

std::string encodeQuery(const QueryParams& params) {
  return encodePairs(params);
}

}  // namespace linkpeel::urltext
