// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/query.h"

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/internal/percent_coding.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

// Needs a hex digit; other characters give a meaningless number. Setting bit 0x20 folds upper case
// to lower, so "C" becomes "c" and gives 2 + 10 = 12.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Decodes a piece that countEscapes accepted onto the end of out.
void appendFormDecoded(std::string& out, string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Reads two bytes ahead without a bounds check, which holds only because countEscapes passed
      // the piece. "%2F" gives 2 * 16 + 15 = 47, a slash.
      out += static_cast<char>(hexValue(piece[i + 1]) * 16 +
                               hexValue(piece[i + 2]));
      // Skipping both digits keeps decoding to one pass: "%2526" becomes "%26", not "&".
      i += 2;
    } else {
      out += c;
    }
  }
}

// Letters, digits and "*-._" are written as they are.
bool keptInForm(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.' || c == '_';
}

void appendFormEncoded(std::string& out, string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    // A plain char may be signed, and a negative value would index outside kHex. 0xE9 gives digits
    // 14 and 9, "%E9".
    const auto byte = static_cast<unsigned char>(c);
    if (keptInForm(byte)) {
      out += c;
    } else if (byte == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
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
    // Without the npos case, amp + 1 would wrap to 0, nothing would be removed and the loop would
    // not end.
    rawQuery.remove_prefix(amp == string_view::npos ? rawQuery.size()
                                                    : amp + 1);
    if (piece.empty()) continue;
    // Checked before splitting, so the error can quote the whole pair and the decoder below meets
    // only complete escapes.
    if (auto checked = internal::countEscapes(piece, Mode::kPath);
        !checked.ok()) {
      return URLQueryError{std::string(piece), std::move(checked).error()};
    }
    // Split before decoding, so an escaped "=" stays data: "a%3Db=c=d" is the name "a=b" with the
    // value "c=d".
    const std::size_t equals = piece.find('=');
    const string_view name = piece.substr(0, equals);
    const string_view value =
        equals == string_view::npos ? string_view() : piece.substr(equals + 1);
    // Offsets, unlike pointers, stay right when params is moved. For "x=1&q=a+b" the buffer is
    // "x1qa b" and the second pair is offset 2, sizes 1 and 3.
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
    // p is a temporary copy, but its value views text_, so it outlives the loop.
    if (p.name == name) return p.value;
  }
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
  appendFormEncoded(out, name);
  out += '=';
  appendFormEncoded(out, value);
}

std::string encodeQuery(std::span<const QueryParam> pairs) {
  std::string out;
  for (const QueryParam& p : pairs) {
    // An empty out reliably means the first pair, since even an empty name and value write "=".
    if (!out.empty()) out += '&';
    appendQueryPair(out, p.name, p.value);
  }
  return out;
}

std::string encodeQuery(const QueryParams& params) {
  std::string out;
  for (const QueryParam p : params) {
    if (!out.empty()) out += '&';
    appendQueryPair(out, p.name, p.value);
  }
  return out;
}

}  // namespace linkpeel::urltext
