// SPDX-License-Identifier: MIT
// URLRecord::fromParts: each part is checked against what serializeURL
// writes for it and parseURLText then reads, so that an accepted record
// makes the round trip unchanged. The byte rules are the parser's own
// (byte_class.h, percent_coding.h, host_syntax.h, reference_rules.h).
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/host_syntax.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/reference_rules.h"
#include "linkpeel/urltext/record_builder.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;
using PartCheck = Status<URLInnerError>;

URLInnerError failure(URLErrorKind kind, string_view detail = {}) {
  return {kind, std::string(detail)};
}

URLInnerError byteFailure(URLErrorKind kind, char byte) {
  return {kind, std::string(1, byte)};
}

PartCheck checkScheme(string_view scheme) {
  if (scheme.empty()) return okStatus();
  if (!base::isASCIILetter(scheme[0])) {
    return failure(URLErrorKind::kBadScheme, scheme);
  }
  for (char c : scheme) {
    if (!internal::isSchemeByte(c)) {
      return failure(URLErrorKind::kBadScheme, scheme);
    }
  }
  return okStatus();
}

// Text written as it is before the fragment (an opaque part, a query):
// no control byte, and none of the bytes that would end it early.
PartCheck checkWrittenText(string_view text, string_view stops) {
  for (char c : text) {
    if (base::isASCIIControl(c)) return failure(URLErrorKind::kControlByte);
    if (stops.find(c) != string_view::npos) {
      return byteFailure(URLErrorKind::kBadCharacter, c);
    }
  }
  return okStatus();
}

// Whether a decoded host may hold byte, so that its encoding in host mode
// decodes again: bytes 0x80 to 0xFF always (their escapes are allowed), "%"
// as "%25", a space only inside a zone identifier.
bool hostMayHold(unsigned char byte, bool inZone) {
  if (byte >= 0x80 || byte == '%') return true;
  if (inZone && byte == ' ') return true;
  return !internal::hasClass(byte, internal::kEncodeInHost);
}

PartCheck checkHostBytes(string_view text, bool inZone) {
  for (char c : text) {
    if (!hostMayHold(static_cast<unsigned char>(c), inZone)) {
      return byteFailure(URLErrorKind::kBadHostCharacter, c);
    }
  }
  return okStatus();
}

// A bracketed literal's zone identifier starts at the first "%" inside the
// brackets: serializeURL writes that "%" as the "%25" the parser looks for.
PartCheck checkHost(string_view host) {
  const internal::HostLayout layout = internal::layoutOfHost(host);
  if (layout.missingBracket) return failure(URLErrorKind::kMissingBracket);
  if (!internal::isValidPortText(layout.port)) {
    return failure(URLErrorKind::kBadPort, layout.port);
  }
  if (!layout.bracketed) return checkHostBytes(host, false);
  const std::size_t zone = layout.name.find('%');
  if (auto status = checkHostBytes(layout.name.substr(0, zone), false);
      !status.ok()) {
    return status;
  }
  if (zone == string_view::npos) return okStatus();
  return checkHostBytes(layout.name.substr(zone), true);
}

// A raw path is the path as a parsed text wrote it: any bytes but controls
// and the "?" and "#" that would end it, with valid escapes, decoding to the
// path.
PartCheck checkRawPath(string_view rawPath, string_view path) {
  for (char c : rawPath) {
    if (base::isASCIIControl(c)) return failure(URLErrorKind::kControlByte);
    if (c == '?' || c == '#')
      return byteFailure(URLErrorKind::kBadCharacter, c);
  }
  if (auto escapes = internal::countEscapes(rawPath, Mode::kPath);
      !escapes.ok()) {
    return std::move(escapes).error();
  }
  if (!internal::decodesTo(rawPath, path)) {
    return failure(URLErrorKind::kRawPathMismatch);
  }
  return okStatus();
}

// Where the written path stands decides what it may look like: after
// "scheme:" or an authority it must begin with "/"; at the very start its
// first segment may not hold ":" and it may not begin like an authority.
// "/" and ":" are never escaped in a path, so the path and its encoding
// agree on all three.
PartCheck checkPathPlace(string_view written, bool afterSchemeOrAuthority) {
  if (afterSchemeOrAuthority) {
    if (!written.empty() && written[0] != '/') {
      return failure(URLErrorKind::kPathWithoutSlash);
    }
    return okStatus();
  }
  if (internal::colonInFirstSegment(written)) {
    return failure(URLErrorKind::kColonInFirstSegment);
  }
  if (internal::beginsAuthority(written, false)) {
    return failure(URLErrorKind::kPathLikeAuthority);
  }
  return okStatus();
}

struct Refusal {
  string_view part;
  string_view value;
  URLInnerError inner;
};

// The checks in the order of the fields; the first refusal wins. On success
// rawPath is set to what the record keeps.
std::optional<Refusal> checkParts(const URLParts& parts, string_view& rawPath) {
  if (auto s = checkScheme(parts.scheme); !s.ok()) {
    return Refusal{"scheme", parts.scheme, std::move(s).error()};
  }
  const bool hasAuthorityPart = parts.user || !parts.host.empty();
  if (!parts.opaque.empty()) {
    if (parts.scheme.empty()) {
      return Refusal{"opaque", parts.opaque,
                     failure(URLErrorKind::kOpaqueWithoutScheme)};
    }
    if (hasAuthorityPart || !parts.path.empty() || !parts.rawPath.empty()) {
      return Refusal{"opaque", parts.opaque,
                     failure(URLErrorKind::kOpaqueWithAuthority)};
    }
    if (parts.opaque[0] == '/') {
      return Refusal{"opaque", parts.opaque,
                     failure(URLErrorKind::kOpaqueStartsWithSlash)};
    }
    if (auto s = checkWrittenText(parts.opaque, "?#"); !s.ok()) {
      return Refusal{"opaque", parts.opaque, std::move(s).error()};
    }
  }
  if (parts.user && !parts.user->passwordSet && !parts.user->password.empty()) {
    return Refusal{"password", parts.user->password,
                   failure(URLErrorKind::kPasswordWithoutFlag)};
  }
  if (auto s = checkHost(parts.host); !s.ok()) {
    return Refusal{"host", parts.host, std::move(s).error()};
  }

  rawPath = parts.rawPath;
  if (!rawPath.empty()) {
    if (auto s = checkRawPath(rawPath, parts.path); !s.ok()) {
      return Refusal{"rawPath", rawPath, std::move(s).error()};
    }
    // As the parser keeps it: the written path, unless it is the canonical
    // encoding of the path. A written path that serializeURL does not write
    // back (one holding a space, say) is kept too, as parsing keeps it, so
    // that the parts of any parsed record rebuild that record.
    if (percentEncode(parts.path, Mode::kPath) == rawPath) rawPath = {};
  }
  // Text that is "*" alone is read as the path "*" with no written form.
  const bool aloneInText = parts.scheme.empty() && !hasAuthorityPart &&
                           !parts.forceQuery && parts.rawQuery.empty();
  if (aloneInText && parts.path == "*" && rawPath == "*") rawPath = {};
  // Where the path stands is decided on its written form, as the parser
  // saw it: "{%3A" holds no ":" although its path "{:" does.
  const bool written = !rawPath.empty();
  if (auto s = checkPathPlace(written ? rawPath : parts.path,
                              !parts.scheme.empty() || hasAuthorityPart);
      !s.ok()) {
    return Refusal{written ? "rawPath" : "path", written ? rawPath : parts.path,
                   std::move(s).error()};
  }

  if (auto s = checkWrittenText(parts.rawQuery, "#"); !s.ok()) {
    return Refusal{"rawQuery", parts.rawQuery, std::move(s).error()};
  }
  if (parts.forceQuery && !parts.rawQuery.empty()) {
    return Refusal{"rawQuery", parts.rawQuery,
                   failure(URLErrorKind::kQueryWithForceQuery)};
  }
  return std::nullopt;
}

}  // namespace

Result<URLRecord, URLPartsError> URLRecord::fromParts(const URLParts& parts) {
  string_view rawPath;
  if (auto refusal = checkParts(parts, rawPath)) {
    return URLPartsError{refusal->part, std::string(refusal->value),
                         std::move(refusal->inner)};
  }
  return internal::recordOfParts(parts, rawPath);
}

namespace internal {

URLRecord recordOfParts(const URLParts& parts, std::string_view rawPath) {
  std::size_t size = parts.scheme.size() + parts.opaque.size() +
                     parts.host.size() + parts.path.size() + rawPath.size() +
                     parts.rawQuery.size() + parts.fragment.size();
  if (parts.user) {
    size += parts.user->userName.size() + parts.user->password.size();
  }
  URLRecord record;
  URLRecordBuilder builder(record, size);
  // The decoded parts are copied as they are: there is nothing to decode.
  builder.scheme(parts.scheme);
  builder.opaque(parts.opaque);
  builder.host({parts.host});
  builder.path({parts.path});
  builder.rawPath(rawPath);
  builder.forceQuery(parts.forceQuery);
  builder.rawQuery(parts.rawQuery);
  builder.fragment({parts.fragment});
  if (parts.user) {
    builder.user({parts.user->userName}, {parts.user->password},
                 parts.user->passwordSet);
  }
  return record;
}

}  // namespace internal

}  // namespace linkpeel::urltext
