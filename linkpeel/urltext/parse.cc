// SPDX-License-Identifier: MIT
// parseURLText: a fixed sequence of splits and checks, each a single scan
// or search over the text.
#include "linkpeel/urltext/parse.h"

#include <cstdint>
#include <cstring>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/internal/host_syntax.h"
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/reference_rules.h"
#include "linkpeel/urltext/internal/scan/authority.h"
#include "linkpeel/urltext/internal/scan/bits.h"
#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/internal/scan/main_part.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/scan/plain.h"

namespace linkpeel::urltext {
namespace {

using internal::CodedPart;
using internal::countEscapes;
using internal::URLRecordBuilder;
using std::string_view;
constexpr auto npos = string_view::npos;

URLInnerError failure(URLErrorKind kind, string_view detail = {}) {
  return {kind, std::string(detail)};
}

// The length of the scheme before its ":", or 0 when the text has none.
// The sixteen bytes at text.data() are read whatever its size: text lies
// in the padded copy, or begins a text parsed in place, which is longer.
Result<std::size_t, URLInnerError> schemeLength(string_view text) {
  std::size_t i = internal::leadingSchemeBytesPadded(text);
  if (i > 0 && !base::isASCIILetter(text[0])) return std::size_t{0};
  if (i == 16) {  // a long scheme, or none
    while (i < text.size() &&
           internal::leadingSchemeBytesScalar(text.substr(i, 1)) == 1) {
      ++i;
    }
  }
  if (i == text.size() || text[i] != ':') return std::size_t{0};
  if (i == 0) return failure(URLErrorKind::kMissingScheme);
  return i;
}

// The brackets of an IP literal and the port, given the host's last ":":
// where the "]" is (npos without brackets), or why the host fails.
Result<std::size_t, URLInnerError> checkHostShape(string_view host,
                                                  std::size_t lastColon) {
  const internal::HostLayout layout = internal::layoutOfHost(host, lastColon);
  if (layout.missingBracket) return failure(URLErrorKind::kMissingBracket);
  if (!internal::isValidPortText(layout.port)) {
    return failure(URLErrorKind::kBadPort, layout.port);
  }
  return layout.bracketed ? layout.name.size() + 1 : npos;
}

Result<CodedPart, URLInnerError> checkHost(string_view host,
                                           std::size_t lastColon) {
  auto shape = checkHostShape(host, lastColon);
  if (!shape.ok()) return std::move(shape).error();
  const std::size_t close = shape.value();
  const std::size_t zone =
      close == npos ? npos : host.substr(0, close).find("%25");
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
  auto escapes = countEscapes(host, Mode::kHost);
  if (!escapes.ok()) return std::move(escapes).error();
  return CodedPart{host, escapes.value()};
}

// The scans the steps make of parts of the main part, each in the form the
// text allows: from what the scan of a short text kept of it (its bits), a
// block at a time reading past a part's end (the padded copy), or reading
// nothing outside the text (a text parsed where it stands).
class PartScans {
 public:
  PartScans(string_view mainPart, const internal::MainPartScan& scan,
            bool inPlace)
      : start_(mainPart.data()),
        bits_(scan.bits),
        reading_(scan.bits.valid ? Reading::kBits
                 : inPlace       ? Reading::kInside
                                 : Reading::kPadded) {}

  internal::HostBytes hostBytes(string_view host) const {
    switch (reading_) {
      case Reading::kBits:
        return internal::scanHostBytesBits(bits_, offset(host), host.size());
      case Reading::kPadded:
        return internal::scanHostBytesPadded(host);
      case Reading::kInside:
        break;
    }
    return internal::scanHostBytesInside(host);
  }

  internal::AuthorityScan authority(string_view text) const {
    switch (reading_) {
      case Reading::kBits:
        return internal::scanAuthorityBits(bits_, offset(text), text.size());
      case Reading::kPadded:
        return internal::scanAuthorityPadded(text);
      case Reading::kInside:
        break;
    }
    return internal::scanAuthorityInside(text);
  }

  // Whether path holds a byte path mode encodes. A text parsed in place
  // leaves every path to the written-path check instead, so it reads only
  // the byte-at-a-time form here.
  bool hasPathSpecial(string_view path) const {
    switch (reading_) {
      case Reading::kBits:
        return internal::hasPathSpecialBits(bits_, offset(path), path.size());
      case Reading::kPadded:
        return internal::hasPathSpecialPadded(path);
      case Reading::kInside:
        break;
    }
    return internal::hasPathSpecialScalar(path);
  }

 private:
  enum class Reading { kBits, kPadded, kInside };

  std::size_t offset(string_view part) const {
    return static_cast<std::size_t>(part.data() - start_);
  }

  const char* start_;
  const internal::ShortTextBits& bits_;
  Reading reading_;
};

// The same as checkHost for a host without escapes, scanned as scans
// allows: whether serializing writes it back as written (it holds no byte
// 0x80 or above, which it writes as escapes), or why it fails.
Result<bool, URLInnerError> checkEscapeFreeHost(string_view host,
                                                std::size_t lastColon,
                                                const PartScans& scans) {
  auto shape = checkHostShape(host, lastColon);
  if (!shape.ok()) return std::move(shape).error();
  const internal::HostBytes bytes = scans.hostBytes(host);
  if (bytes.firstRefused != npos) {
    return failure(URLErrorKind::kBadHostCharacter,
                   host.substr(bytes.firstRefused, 1));
  }
  return !bytes.high;
}

// An authority split at its last "@" (npos without one), with the last ":"
// of its host (npos without one).
struct AuthorityParts {
  string_view text;
  std::size_t at = npos;
  std::size_t hostColon = npos;
};

// Fills the host and the user of the record from an authority;
// noEscapes: the text holds no "%". Returns whether serializing writes
// the authority back as written, or why it fails.
Result<bool, URLInnerError> parseAuthority(const AuthorityParts& authority,
                                           bool noEscapes,
                                           const PartScans& scans,
                                           URLRecordBuilder& out) {
  const std::size_t at = authority.at;
  const string_view hostText =
      at == npos ? authority.text : authority.text.substr(at + 1);
  bool asWritten = false;
  if (noEscapes) {
    auto host = checkEscapeFreeHost(hostText, authority.hostColon, scans);
    if (!host.ok()) return std::move(host).error();
    out.host({hostText});
    asWritten = host.value();
  } else {
    auto host = checkHost(hostText, authority.hostColon);
    if (!host.ok()) return std::move(host).error();
    out.host(host.value());
  }
  if (at == npos) return asWritten;

  const string_view userInfo = authority.text.substr(0, at);
  if (!internal::allHaveClass(userInfo, internal::kAllowedInUserInfo)) {
    return failure(URLErrorKind::kUserInfo);
  }
  const std::size_t colon = userInfo.find(':');
  const string_view userName = userInfo.substr(0, colon);
  const string_view password =
      colon == npos ? string_view() : userInfo.substr(colon + 1);
  asWritten =
      asWritten &&
      internal::countWithClass(userName, internal::kEncodeInUserInfo) == 0 &&
      internal::countWithClass(password, internal::kEncodeInUserInfo) == 0;
  auto nameEscapes = countEscapes(userName, Mode::kUserInfo);
  if (!nameEscapes.ok()) return std::move(nameEscapes).error();
  if (colon == npos) {
    out.user({userName, nameEscapes.value()}, {}, false);
    return asWritten;
  }
  auto passwordEscapes = countEscapes(password, Mode::kUserInfo);
  if (!passwordEscapes.ok()) return std::move(passwordEscapes).error();
  out.user({userName, nameEscapes.value()}, {password, passwordEscapes.value()},
           true);
  return asWritten;
}

// Where the authority after "//" at rest[0] ends, and how it splits.
AuthorityParts findAuthority(string_view rest, const PartScans& scans) {
  const string_view after = rest.substr(2);
  const internal::AuthorityScan scan = scans.authority(after);
  AuthorityParts parts;
  parts.text = after.substr(0, scan.end);
  parts.at = scan.lastAt;
  if (scan.lastColon != npos &&
      (scan.lastAt == npos || scan.lastColon > scan.lastAt)) {
    parts.hostColon =
        scan.lastAt == npos ? scan.lastColon : scan.lastColon - scan.lastAt - 1;
  }
  return parts;
}

// A path's escapes and how it may be written back (see PathBytes); text
// lies in the padded copy.
Result<internal::PathBytes, URLInnerError> scanPath(string_view text) {
  const internal::PathBytes found = internal::scanPathBytesPadded(text);
  if (!found.badEscape) return found;
  // Every "%" begins an escape or is the fault; the first that is not.
  std::size_t at = text.find('%');
  while (internal::isCompleteEscape(text, at)) at = text.find('%', at + 3);
  return failure(URLErrorKind::kBadEscape, text.substr(at, 3));
}

// Takes the query off the part before the fragment, whose "?" is at
// question (npos: none), and returns what comes before it.
string_view takeQuery(string_view rest, std::size_t question,
                      URLRecordBuilder& out) {
  if (question == npos) return rest;
  if (question + 1 == rest.size()) {
    out.forceQuery(true);
  } else {
    out.rawQuery(rest.substr(question + 1));
  }
  return rest.substr(0, question);
}

// The path: what follows the scheme and the authority, up to the query.
// Returns whether serializing writes the text back as it stands, which it
// does for a path without special bytes when it does for what comes before
// the path (beforeAsWritten); or why the path fails. A record only to be
// written back keeps a path that is written back as it stands as written
// (see ParseFor).
Result<bool, URLInnerError> parsePath(string_view rest, const PartScans& scans,
                                      bool beforeAsWritten,
                                      internal::ParseFor purpose,
                                      URLRecordBuilder& out) {
  // A text parsed in place is never written back whole, and its path is
  // never taken into the record as it stands.
  const bool inPlace = purpose == internal::ParseFor::kSerializingInPlace;
  if (!inPlace && !scans.hasPathSpecial(rest)) {  // most paths
    out.path({rest});
    out.pathWriting(internal::PathWriting::kPath);
    return beforeAsWritten;
  }
  // A path a kept written form may hold is written back as it stands,
  // either as that form or as its canonical encoding, which is the same
  // text: but for "%2A", whose decoding "*" is written bare.
  if (purpose != internal::ParseFor::kRecord && rest != "%2A" &&
      internal::keepsWrittenPath(rest)) {
    if (inPlace) {
      out.writtenPath(rest);
    } else {
      out.path({rest});
      out.pathWriting(internal::PathWriting::kPath);
    }
    return false;
  }
  if (inPlace) {  // the rest is done in the copy
    out.needCopy();
    return false;
  }
  auto path = scanPath(rest);
  if (!path.ok()) return std::move(path).error();
  if (path.value().canonical) {
    // Its written form is not kept, so it may be decoded where it stands.
    out.pathDecodedInPlace({rest, path.value().escapes});
    if (path.value().escapes == 0) {
      out.pathWriting(internal::PathWriting::kPath);
    }
  } else {
    out.path({rest, path.value().escapes});
    out.rawPath(rest);
    if (path.value().validEncoding) {
      out.pathWriting(internal::PathWriting::kRawPath);
    }
  }
  return false;
}

// text is the part before the first "#", which scan describes: in the
// padded copy, or the text itself when it is parsed in place. noEscapes:
// the whole text holds no "%". Returns whether serializing the record
// writes text back as it stands, or why it fails.
Result<bool, URLInnerError> parseMainPart(string_view text,
                                          const internal::MainPartScan& scan,
                                          bool noEscapes,
                                          internal::ParseFor purpose,
                                          URLRecordBuilder& out) {
  if (scan.controlByte) return failure(URLErrorKind::kControlByte);
  const PartScans scans(text, scan,
                        purpose == internal::ParseFor::kSerializingInPlace);
  if (text == "*") {
    out.path({text});
    return false;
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

  rest = takeQuery(rest, question, out);

  if (rest.empty() || rest[0] != '/') {
    if (hasScheme) {
      out.opaque(rest);
      return noEscapes;
    }
    if (internal::colonInFirstSegment(rest)) {
      return failure(URLErrorKind::kColonInFirstSegment);
    }
  }

  const bool hasAuthority = internal::beginsAuthority(rest, hasScheme);
  bool authorityAsWritten = false;
  if (hasAuthority) {
    const AuthorityParts authority = findAuthority(rest, scans);
    auto parsed = parseAuthority(authority, noEscapes, scans, out);
    if (!parsed.ok()) return std::move(parsed).error();
    // An authority with nothing in it is not written back.
    authorityAsWritten =
        parsed.value() &&
        (!authority.text.empty() || 2 + authority.text.size() < rest.size());
    rest = rest.substr(2 + authority.text.size());
  }

  // Written back as it stands only after a scheme and an authority.
  return parsePath(rest, scans, hasScheme && authorityAsWritten, purpose, out);
}

// The commonest shape of a text of 16 to 128 bytes:
// "scheme://host[:port]/path[?query]" of plain bytes only (see PlainScan),
// so with nothing to decode, no user information, brackets or fragment,
// and nothing in the host or the path the steps above would refuse or
// rewrite. When text (the copy, which scan describes) has that shape, fills
// the record as those steps would and returns true; otherwise returns false
// having changed nothing, and they decide.
template <class Bits>
bool parseCommonShape(string_view text, const internal::PlainScan<Bits>& scan,
                      URLRecordBuilder& out) {
  if (scan.notPlain != 0) return false;
  const std::size_t scheme = internal::leadingSchemeBytesPadded(text);
  if (scheme == 0 || scheme == 16 || !base::isASCIILetter(text[0]) ||
      text[scheme] != ':') {
    return false;
  }
  // The query ends what the authority and the path are taken from.
  const std::size_t end =
      scan.question == 0 ? text.size() : internal::lowestBit(scan.question);
  const std::size_t hostStart = scheme + 3;
  if (hostStart > end || text[scheme + 1] != '/' || text[scheme + 2] != '/') {
    return false;
  }
  // The authority ends at the first "/" after it.
  const Bits slash =
      scan.slash & internal::textBitRange(Bits{}, hostStart, end);
  const std::size_t pathStart = slash == 0 ? end : internal::lowestBit(slash);
  const string_view host(text.data() + hostStart, pathStart - hostStart);
  if (const Bits colon =
          scan.colon & internal::textBitRange(Bits{}, hostStart, pathStart)) {
    const std::size_t port = internal::highestBit(colon);
    for (std::size_t i = port + 1; i < pathStart; ++i) {
      if (!base::isASCIIDigit(text[i])) return false;
    }
  }
  out.schemeAtStart(scheme);
  if (end < text.size()) {
    if (end + 1 == text.size()) {
      out.forceQuery(true);
    } else {
      out.rawQuery({text.data() + end + 1, text.size() - end - 1});
    }
  }
  out.host({host});
  out.path({{text.data() + pathStart, end - pathStart}});
  out.pathWriting(internal::PathWriting::kPath);
  // An authority with nothing in it, and nothing after it, is not written
  // back.
  if (!host.empty() || pathStart < end) out.wholeIsSerialized();
  return true;
}

}  // namespace

namespace internal {
namespace {

// Whether the text that scan describes holds no "%" at all, and no control
// byte before its fragment.
bool escapeFree(string_view text, const MainPartScan& scan) {
  return !scan.controlByte && !scan.percent &&
         (scan.hash == npos || std::memchr(text.data() + scan.hash, '%',
                                           text.size() - scan.hash) == nullptr);
}

// The fragment after the "#" at hash (npos: none) of text, read from its
// place in source; false, with the error in result, when it fails.
bool takeFragment(string_view text, string_view source, std::size_t hash,
                  URLRecordBuilder& out,
                  Result<URLRecord, URLParseError>& result) {
  if (hash == npos || hash + 1 >= text.size()) return true;
  const string_view fragment = source.substr(hash + 1);
  auto escapes = countEscapes(fragment, Mode::kFragment);
  if (!escapes.ok()) {
    result = URLParseError{std::string(text), std::move(escapes).error()};
    return false;
  }
  out.fragment({fragment, escapes.value()});
  return true;
}

}  // namespace

// A parse takes one of five routes, by the text's length and its bytes,
// and each keeps its own promise of what its scans may read:
//  1. 16 to 64 bytes, by the shortcut: keepWholeShort copies the text into
//     the record followed by zero bytes up to kShortScanBytes, which
//     scanPlainPadded<4> reads as four whole blocks; parseCommonShape fills
//     the record when every byte is plain and the shape is the commonest.
//  2. 16 to 64 bytes, by the steps: the same copy, scanned by
//     scanShortMainPartPadded, whose bits the steps read in place of scans
//     of their own (PartScans, from the bits).
//  3. 65 to 128 bytes, by the shortcut: the text is scanned in a padded
//     copy on the stack (copyToZeroedBlocks<8>) before the record's room
//     is chosen; when every byte is plain, keepWhole copies it followed by
//     kPadding zero bytes, and parseCommonShape reads that copy. When the
//     shape is not the commonest, route 4 goes on in the record's copy.
//  4. Any length, by the steps: scanMainPart reads the text itself and
//     nothing past it; keepWhole copies it followed by kPadding zero bytes,
//     and the steps read that copy, their block scans up to fifteen bytes
//     past a part (PartScans, padded). Texts under 16 bytes, over 128, and
//     texts the shortcuts leave go this way.
//  5. kInPlaceTextMin bytes or more, only to be written back
//     (parseURLTextInPlace): no copy; the steps read the text itself,
//     nothing past it (PartScans, inside), and schemeLength reads the
//     sixteen bytes at its start, which such a text holds. A path with
//     more to do than the one-pass check goes to route 4, with the scan
//     made already.
// parseURLText(text, false) leaves out the shortcuts (routes 1 and 3), so
// that tests can hold them to the steps.

// Components are checked in the order their errors take precedence and
// written into the record as they pass; a failure drops the record. The
// record is built where it is returned, never moved. The text is copied
// whole into the record, with padding that lets every later scan read
// whole blocks, and read from there: its parts are spans of the copy
// (decoded ones follow it), and when the text is already in normal form
// the copy is also its serialization.
Result<URLRecord, URLParseError> parseURLText(string_view text,
                                              bool commonShape,
                                              ParseFor purpose,
                                              const MainPartScan* scanned) {
  Result<URLRecord, URLParseError> result{URLRecord()};
  const std::size_t n = text.size();
  // Short texts are scanned in the copy, which then also holds the zero
  // bytes the scan reads past them.
  const bool isShort =
      n >= internal::kShortTextMin && n <= internal::kShortTextMax;
  // Decoded parts are never longer than the text, and the last is written
  // with room for a block past it; without escapes, every part is a span
  // of the copy. A short text's record stays inline either way.
  constexpr std::size_t kPadding = URLRecordBuilder::kPadding;
  internal::MainPartScan scan;
  std::size_t capacity = 2 * (n + kPadding);
  // A longer text that may have the common shape is looked at in a padded
  // copy of its own first; when all its bytes are plain, nothing in it is
  // decoded.
  const bool plainScanned = commonShape && n > internal::kShortTextMax &&
                            n <= internal::kPlainTextMax;
  internal::PlainScan<internal::TextBits> plain;
  if (plainScanned) {
    char padded[internal::kPlainTextMax + 16];
    internal::copyToZeroedBlocks<internal::kPlainTextMax / 16>(padded, text);
    plain = internal::scanPlainPadded<internal::kPlainTextMax / 16>(padded, n);
  }
  const bool allPlain = plainScanned && plain.notPlain == 0;
  if (allPlain) {
    capacity = n + kPadding;
  } else if (!isShort) {
    scan = scanned ? *scanned : internal::scanMainPart(text);
    if (escapeFree(text, scan)) capacity = n + kPadding;
  }
  URLRecordBuilder out(result.value(), capacity);
  string_view source;
  if (isShort) {
    source = out.keepWholeShort(text);
    if (commonShape &&
        parseCommonShape(
            source,
            internal::scanPlainPadded<internal::kShortTextMax / 16>(
                source.data(), n),
            out)) {
      return result;
    }
    scan = internal::scanShortMainPartPadded(source.data(), n);
  } else {
    source = out.keepWhole(text);
    if (allPlain) {
      if (parseCommonShape(source, plain, out)) return result;
      scan = internal::scanMainPart(text);
    }
  }
  const std::size_t hash = scan.hash;
  auto mainPart = parseMainPart(source.substr(0, hash), scan,
                                escapeFree(text, scan), purpose, out);
  if (!mainPart.ok()) {
    result = URLParseError{std::string(text.substr(0, hash)),
                           std::move(mainPart).error()};
    return result;
  }
  bool asWritten = mainPart.value();
  if (hash != npos) {
    // An empty fragment is not written back.
    asWritten = asWritten && hash + 1 < text.size() &&
                internal::countWithClass(source.substr(hash + 1),
                                         internal::kEncodeInFragment) == 0;
  }
  if (!takeFragment(text, source, hash, out, result)) return result;
  if (asWritten) out.wholeIsSerialized();
  return result;
}

std::optional<Result<URLRecord, URLParseError>> parseURLTextInPlace(
    string_view text, std::optional<string_view>& path,
    std::optional<MainPartScan>& scanned) {
  path.reset();
  scanned.reset();
  if (text.size() < kInPlaceTextMin) return std::nullopt;  // not worth it
  std::optional<Result<URLRecord, URLParseError>> result{URLRecord()};
  const MainPartScan& scan = scanned.emplace(scanMainPart(text));
  // The parts but the path are small, as a rule: the record's inline room
  // takes them.
  URLRecordBuilder out(result->value(), 0);
  const std::size_t hash = scan.hash;
  if (auto mainPart =
          parseMainPart(text.substr(0, hash), scan, escapeFree(text, scan),
                        ParseFor::kSerializingInPlace, out);
      !mainPart.ok()) {
    *result = URLParseError{std::string(text.substr(0, hash)),
                            std::move(mainPart).error()};
    return result;
  }
  if (out.needsCopy()) return std::nullopt;
  if (!takeFragment(text, text, hash, out, *result)) return result;
  path = out.writtenPath();
  return result;
}

}  // namespace internal

Result<URLRecord, URLParseError> parseURLText(string_view text) {
  return internal::parseURLText(text, true);
}

}  // namespace linkpeel::urltext
