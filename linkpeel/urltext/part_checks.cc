// SPDX-License-Identifier: MIT
// The byte rules are the parser's own (byte_class.h, percent_coding.h,
// host_syntax.h, reference_rules.h), so a part passes exactly when the
// parser would read its serialisation back as it is.
#include "linkpeel/urltext/internal/part_checks.h"

#include <string>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/host_syntax.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/reference_rules.h"

namespace linkpeel::urltext::internal {
namespace {

using base::okStatus;
using std::string_view;

URLInnerError failure(URLErrorKind kind, string_view detail = {}) {
  return {kind, std::string(detail)};
}

URLInnerError byteFailure(URLErrorKind kind, char byte) {
  return {kind, std::string(1, byte)};
}

// Whether a decoded host may hold byte, so that its encoding in host mode
// decodes again: bytes 0x80 to 0xFF always (their escapes are allowed), "%"
// as "%25", a space only inside a zone identifier.
bool hostMayHold(unsigned char byte, bool inZone) {
  if (byte >= 0x80 || byte == '%') return true;
  if (inZone && byte == ' ') return true;
  return !hasClass(byte, kEncodeInHost);
}

PartCheck checkHostBytes(string_view text, bool inZone) {
  for (char c : text) {
    if (!hostMayHold(static_cast<unsigned char>(c), inZone)) {
      return byteFailure(URLErrorKind::kBadHostCharacter, c);
    }
  }
  return okStatus();
}

}  // namespace

PartCheck checkScheme(std::string_view scheme) {
  if (scheme.empty()) return okStatus();
  if (!base::isASCIILetter(scheme[0])) {
    return failure(URLErrorKind::kBadScheme, scheme);
  }
  for (char c : scheme) {
    if (!isSchemeByte(c)) {
      return failure(URLErrorKind::kBadScheme, scheme);
    }
  }
  return okStatus();
}

PartCheck checkWrittenText(std::string_view text, std::string_view stops) {
  for (char c : text) {
    if (base::isASCIIControl(c)) return failure(URLErrorKind::kControlByte);
    if (stops.find(c) != std::string_view::npos) {
      return byteFailure(URLErrorKind::kBadCharacter, c);
    }
  }
  return okStatus();
}

// A bracketed literal's zone identifier starts at the first "%" inside the
// brackets: serializeURL writes that "%" as the "%25" the parser looks for.
PartCheck checkHost(std::string_view host) {
  const HostLayout layout = layoutOfHost(host);
  if (layout.missingBracket) return failure(URLErrorKind::kMissingBracket);
  if (!isValidPortText(layout.port)) {
    return failure(URLErrorKind::kBadPort, layout.port);
  }
  if (!layout.bracketed) return checkHostBytes(host, false);
  const std::size_t zone = layout.name.find('%');
  if (auto status = checkHostBytes(layout.name.substr(0, zone), false);
      !status.ok()) {
    return status;
  }
  if (zone == std::string_view::npos) return okStatus();
  return checkHostBytes(layout.name.substr(zone), true);
}

PartCheck checkRawPath(std::string_view rawPath, std::string_view path) {
  for (char c : rawPath) {
    if (base::isASCIIControl(c)) return failure(URLErrorKind::kControlByte);
    if (c == '?' || c == '#')
      return byteFailure(URLErrorKind::kBadCharacter, c);
  }
  if (auto escapes = countEscapes(rawPath, Mode::kPath); !escapes.ok()) {
    return std::move(escapes).error();
  }
  if (!decodesTo(rawPath, path)) {
    return failure(URLErrorKind::kRawPathMismatch);
  }
  return okStatus();
}

PartCheck checkPathPlace(std::string_view written,
                         bool afterSchemeOrAuthority) {
  if (afterSchemeOrAuthority) {
    if (!written.empty() && written[0] != '/') {
      return failure(URLErrorKind::kPathWithoutSlash);
    }
    return okStatus();
  }
  if (colonInFirstSegment(written)) {
    return failure(URLErrorKind::kColonInFirstSegment);
  }
  if (beginsAuthority(written, false)) {
    return failure(URLErrorKind::kPathLikeAuthority);
  }
  return okStatus();
}

}  // namespace linkpeel::urltext::internal
