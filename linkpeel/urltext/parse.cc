// SPDX-License-Identifier: MIT
// parseURLText: a fixed sequence of splits and checks, each a single scan
// or search over the text.
#include <cstdint>
#include <cstring>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/record_builder.h"
#include "linkpeel/urltext/internal/reference_rules.h"
#include "linkpeel/urltext/internal/scan.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using internal::countEscapes;
using std::string_view;
constexpr auto npos = string_view::npos;

URLInnerError failure(URLErrorKind kind, string_view detail = {}) {
  return {kind, std::string(detail)};
}

std::size_t lastIndexOf(string_view text, char c) {
  const void* found = memrchr(text.data(), c, text.size());
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) -
                                          text.data())
               : npos;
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
  } else if (const std::size_t colon = lastIndexOf(host, ':'); colon != npos) {
    const string_view port = host.substr(colon);
    if (!isValidPort(port)) return failure(URLErrorKind::kBadPort, port);
  }
  auto escapes = countEscapes(host, Mode::kHost);
  if (!escapes.ok()) return std::move(escapes).error();
  return CodedPart{host, escapes.value()};
}

Status<URLInnerError> parseAuthority(string_view authority,
                                     URLRecordBuilder& out) {
  const std::size_t at = lastIndexOf(authority, '@');
  auto host = checkHost(at == npos ? authority : authority.substr(at + 1));
  if (!host.ok()) return std::move(host).error();
  out.host(host.value());
  if (at == npos) return Ok();

  const string_view userInfo = authority.substr(0, at);
  if (!internal::allHaveClass(userInfo, internal::kAllowedInUserInfo)) {
    return failure(URLErrorKind::kUserInfo);
  }
  const std::size_t colon = userInfo.find(':');
  const string_view userName = userInfo.substr(0, colon);
  auto nameEscapes = countEscapes(userName, Mode::kUserInfo);
  if (!nameEscapes.ok()) return std::move(nameEscapes).error();
  if (colon == npos) {
    out.user({userName, nameEscapes.value()}, {}, false);
    return Ok();
  }
  const string_view password = userInfo.substr(colon + 1);
  auto passwordEscapes = countEscapes(password, Mode::kUserInfo);
  if (!passwordEscapes.ok()) return std::move(passwordEscapes).error();
  out.user({userName, nameEscapes.value()}, {password, passwordEscapes.value()},
           true);
  return Ok();
}

// A path's escapes, and whether percent-encoding its decoding gives it back
// byte for byte (then its written form need not be kept): every literal
// byte must be one that is never encoded, and every escape must stand for
// a byte that is, in upper-case hex.
struct PathScan {
  std::size_t escapes = 0;
  bool canonical = true;
  // Only bytes that a kept written path may hold.
  bool validEncoding = true;
};

Result<PathScan, URLInnerError> scanPath(string_view text) {
  PathScan scan;
  std::size_t badEscape = npos;
  internal::visitPathSpecials(text, [&](std::size_t i) -> std::size_t {
    if (text[i] != '%') {
      scan.canonical = false;
      scan.validEncoding =
          scan.validEncoding &&
          internal::hasClass(static_cast<unsigned char>(text[i]),
                             internal::kAllowedInEncodedPath);
      return i + 1;
    }
    if (!internal::isCompleteEscape(text, i)) {
      badEscape = i;
      return npos;
    }
    scan.canonical =
        scan.canonical &&
        internal::hasClass(internal::escapedByte(text, i),
                           internal::kEncodeInPath) &&
        internal::isUpperCaseEscape(text, i);
    ++scan.escapes;
    return i + 3;
  });
  if (badEscape != npos) {
    return failure(URLErrorKind::kBadEscape, text.substr(badEscape, 3));
  }
  return scan;
}

// text is the part before the first "#", which scan describes.
Status<URLInnerError> parseMainPart(string_view text,
                                    const internal::MainPartScan& scan,
                                    URLRecordBuilder& out) {
  if (scan.controlByte) return failure(URLErrorKind::kControlByte);
  if (text == "*") {
    out.path({text});
    return Ok();
  }

  auto scheme = schemeLength(text);
  if (!scheme.ok()) return std::move(scheme).error();
  const bool hasScheme = scheme.value() > 0;
  string_view rest = text;
  std::size_t question = scan.question;  // never inside the scheme
  if (hasScheme) {
    out.scheme(text.substr(0, scheme.value()));
    rest = text.substr(scheme.value() + 1);
    if (question != npos) question -= scheme.value() + 1;
  }

  if (question != npos) {
    if (question + 1 == rest.size()) {
      out.forceQuery(true);
    } else {
      out.rawQuery(rest.substr(question + 1));
    }
    rest = rest.substr(0, question);
  }

  if (rest.empty() || rest[0] != '/') {
    if (hasScheme) {
      out.opaque(rest);
      return Ok();
    }
    if (internal::colonInFirstSegment(rest)) {
      return failure(URLErrorKind::kColonInFirstSegment);
    }
  }

  if (internal::beginsAuthority(rest, hasScheme)) {
    const std::size_t slash = rest.find('/', 2);
    auto status =
        parseAuthority(rest.substr(2, slash == npos ? npos : slash - 2), out);
    if (!status.ok()) return std::move(status).error();
    rest = slash == npos ? string_view() : rest.substr(slash);
  }

  auto path = scanPath(rest);
  if (!path.ok()) return std::move(path).error();
  out.path({rest, path.value().escapes});
  if (path.value().canonical) {
    if (path.value().escapes == 0) {
      out.pathWriting(internal::PathWriting::kPath);
    }
  } else {
    out.rawPath(rest);
    if (path.value().validEncoding) {
      out.pathWriting(internal::PathWriting::kRawPath);
    }
  }
  return Ok();
}

}  // namespace

// Components are checked in the order their errors take precedence and
// written into the record as they pass; a failure drops the record. The
// record is built where it is returned, never moved.
Result<URLRecord, URLParseError> parseURLText(string_view text) {
  Result<URLRecord, URLParseError> result{URLRecord()};
  URLRecordBuilder out(result.value(), text.size());
  const internal::MainPartScan scan = internal::scanMainPart(text);
  const std::size_t hash = scan.hash;
  const string_view mainPart = text.substr(0, hash);
  if (auto status = parseMainPart(mainPart, scan, out); !status.ok()) {
    result = URLParseError{std::string(mainPart), std::move(status).error()};
    return result;
  }
  if (hash != npos && hash + 1 < text.size()) {
    const string_view fragment = text.substr(hash + 1);
    auto escapes = countEscapes(fragment, Mode::kFragment);
    if (!escapes.ok()) {
      result = URLParseError{std::string(text), std::move(escapes).error()};
      return result;
    }
    out.fragment({fragment, escapes.value()});
  }
  return result;
}

}  // namespace linkpeel::urltext
