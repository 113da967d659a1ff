// parseURLText: a fixed sequence of splits and checks. Every component is
// first located and validated as a view of the input; only then is the
// record's buffer allocated, once, and filled.
#include <cstring>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/record_builder.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using internal::countEscapes;
using std::string_view;
constexpr auto npos = string_view::npos;

// Everything the parse found, as views of the input.
struct Pieces {
  string_view scheme;
  string_view opaque;
  bool hasUser = false;
  bool passwordSet = false;
  CodedPart userName;
  CodedPart password;
  CodedPart host;
  CodedPart path;
  bool keepRawPath = false;
  bool forceQuery = false;
  string_view rawQuery;
  CodedPart fragment;
};

URLInnerError failure(URLErrorKind kind, string_view detail = {}) {
  return {kind, std::string(detail)};
}

bool hasControlByte(string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

bool isASCIILetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isASCIIDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the scheme before its ":", or 0 when the text has none.
Result<std::size_t, URLInnerError> schemeLength(string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isASCIILetter(c)) continue;
    if (isASCIIDigit(c) || c == '+' || c == '-' || c == '.') {
      if (i == 0) return std::size_t{0};
      continue;
    }
    if (c == ':') {
      if (i == 0) return failure(URLErrorKind::kMissingScheme);
      return i;
    }
    return std::size_t{0};
  }
  return std::size_t{0};
}

// An empty port passes; otherwise ":" and ASCII digits only.
bool isValidPort(string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  for (char c : port.substr(1)) {
    if (!isASCIIDigit(c)) return false;
  }
  return true;
}

Result<CodedPart, URLInnerError> checkHost(string_view host) {
  if (!host.empty() && host[0] == '[') {
    const std::size_t close = host.rfind(']');
    if (close == npos) return failure(URLErrorKind::kMissingBracket);
    const string_view port = host.substr(close + 1);
    if (!isValidPort(port)) return failure(URLErrorKind::kBadPort, port);
    const std::size_t zone = host.substr(0, close).find("%25");
    if (zone != npos) {
      // Host part, zone identifier and the rest decode under their own rules.
      auto before = countEscapes(host.substr(0, zone), Mode::kHost);
      if (!before.ok()) return std::move(before).error();
      auto inZone = countEscapes(host.substr(zone, close - zone), Mode::kZone);
      if (!inZone.ok()) return std::move(inZone).error();
      auto after = countEscapes(host.substr(close), Mode::kHost);
      if (!after.ok()) return std::move(after).error();
      return CodedPart{host, before.value() + inZone.value() + after.value()};
    }
  } else if (const std::size_t colon = host.rfind(':'); colon != npos) {
    const string_view port = host.substr(colon);
    if (!isValidPort(port)) return failure(URLErrorKind::kBadPort, port);
  }
  auto escapes = countEscapes(host, Mode::kHost);
  if (!escapes.ok()) return std::move(escapes).error();
  return CodedPart{host, escapes.value()};
}

bool isValidUserInfo(string_view userInfo) {
  for (char c : userInfo) {
    if (!internal::hasClass(static_cast<unsigned char>(c),
                            internal::kAllowedInUserInfo)) {
      return false;
    }
  }
  return true;
}

Status<URLInnerError> parseAuthority(string_view authority, Pieces& pieces) {
  const std::size_t at = authority.rfind('@');
  auto host = checkHost(at == npos ? authority : authority.substr(at + 1));
  if (!host.ok()) return std::move(host).error();
  pieces.host = host.value();
  if (at == npos) return Ok();

  const string_view userInfo = authority.substr(0, at);
  if (!isValidUserInfo(userInfo)) return failure(URLErrorKind::kUserInfo);
  const std::size_t colon = userInfo.find(':');
  const string_view userName = userInfo.substr(0, colon);
  auto nameEscapes = countEscapes(userName, Mode::kUserInfo);
  if (!nameEscapes.ok()) return std::move(nameEscapes).error();
  pieces.hasUser = true;
  pieces.userName = {userName, nameEscapes.value()};
  if (colon == npos) return Ok();

  const string_view password = userInfo.substr(colon + 1);
  auto passwordEscapes = countEscapes(password, Mode::kUserInfo);
  if (!passwordEscapes.ok()) return std::move(passwordEscapes).error();
  pieces.password = {password, passwordEscapes.value()};
  pieces.passwordSet = true;
  return Ok();
}

bool isUpperHexDigit(char c) {
  return isASCIIDigit(c) || (c >= 'A' && c <= 'F');
}

// Whether percent-encoding the decoding of a written path gives it back,
// byte for byte; each literal byte and each escape must map to itself.
bool isCanonicalPathEncoding(string_view written) {
  for (std::size_t i = 0; i < written.size();) {
    const auto byte = static_cast<unsigned char>(written[i]);
    if (byte == '%') {
      const char high = written[i + 1], low = written[i + 2];
      const auto value = static_cast<unsigned char>(
          internal::hexValue(high) * 16 + internal::hexValue(low));
      if (!mustEncode(value, Mode::kPath) || !isUpperHexDigit(high) ||
          !isUpperHexDigit(low)) {
        return false;
      }
      i += 3;
    } else {
      if (mustEncode(byte, Mode::kPath)) return false;
      ++i;
    }
  }
  return true;
}

Status<URLInnerError> parseMainPart(string_view text, Pieces& pieces) {
  if (hasControlByte(text)) return failure(URLErrorKind::kControlByte);
  if (text == "*") {
    pieces.path = {text};
    return Ok();
  }

  auto scheme = schemeLength(text);
  if (!scheme.ok()) return std::move(scheme).error();
  const bool hasScheme = scheme.value() > 0;
  string_view rest = text;
  if (hasScheme) {
    pieces.scheme = text.substr(0, scheme.value());
    rest = text.substr(scheme.value() + 1);
  }

  if (const std::size_t question = rest.find('?'); question != npos) {
    if (question + 1 == rest.size()) {
      pieces.forceQuery = true;
    } else {
      pieces.rawQuery = rest.substr(question + 1);
    }
    rest = rest.substr(0, question);
  }

  if (rest.empty() || rest[0] != '/') {
    if (hasScheme) {
      pieces.opaque = rest;
      return Ok();
    }
    const std::size_t colon = rest.find(':');
    if (colon != npos && rest.substr(0, colon).find('/') == npos) {
      return failure(URLErrorKind::kColonInFirstSegment);
    }
  }

  const bool hasAuthority = rest.size() >= 2 && rest[1] == '/' &&
                            rest[0] == '/' &&
                            (hasScheme || rest.size() == 2 || rest[2] != '/');
  if (hasAuthority) {
    const std::size_t slash = rest.find('/', 2);
    auto status = parseAuthority(
        rest.substr(2, slash == npos ? npos : slash - 2), pieces);
    if (!status.ok()) return std::move(status).error();
    rest = slash == npos ? string_view() : rest.substr(slash);
  }

  auto escapes = countEscapes(rest, Mode::kPath);
  if (!escapes.ok()) return std::move(escapes).error();
  pieces.path = {rest, escapes.value()};
  pieces.keepRawPath = !isCanonicalPathEncoding(rest);
  return Ok();
}

URLRecord buildRecord(const Pieces& pieces) {
  std::size_t size = pieces.scheme.size() + pieces.opaque.size() +
                     pieces.userName.decodedSize() +
                     pieces.password.decodedSize() + pieces.host.decodedSize() +
                     pieces.path.decodedSize() + pieces.rawQuery.size() +
                     pieces.fragment.decodedSize();
  if (pieces.keepRawPath) size += pieces.path.written.size();

  URLRecordBuilder builder(size);
  builder.scheme(pieces.scheme);
  builder.opaque(pieces.opaque);
  if (pieces.hasUser) {
    builder.user(pieces.userName, pieces.password, pieces.passwordSet);
  }
  builder.host(pieces.host);
  builder.path(pieces.path);
  if (pieces.keepRawPath) builder.rawPath(pieces.path.written);
  builder.forceQuery(pieces.forceQuery);
  builder.rawQuery(pieces.rawQuery);
  builder.fragment(pieces.fragment);
  return std::move(builder).take();
}

}  // namespace

Result<URLRecord, URLParseError> parseURLText(string_view text) {
  const std::size_t hash = text.find('#');
  const string_view mainPart = text.substr(0, hash);
  Pieces pieces;
  if (auto status = parseMainPart(mainPart, pieces); !status.ok()) {
    return URLParseError{std::string(mainPart), std::move(status).error()};
  }
  if (hash != npos && hash + 1 < text.size()) {
    const string_view fragment = text.substr(hash + 1);
    auto escapes = countEscapes(fragment, Mode::kFragment);
    if (!escapes.ok()) {
      return URLParseError{std::string(text), std::move(escapes).error()};
    }
    pieces.fragment = {fragment, escapes.value()};
  }
  return buildRecord(pieces);
}

}  // namespace linkpeel::urltext
