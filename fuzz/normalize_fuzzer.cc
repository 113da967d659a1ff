// SPDX-License-Identifier: MIT
// URLRecord::normalize and equivalent. Input: a control byte, then a URL
// text and, after a NUL byte, another. The bits of the control byte choose
// how the first URL is spelled again (respelled below).
//
// Checked on the first URL: its normal form is what RFC 3986 sections
// 6.2.2 and 6.2.3 make of each part as url_record.h tells them, worked out
// here from the parts: the scheme, the user information, the fragment and
// forceQuery as they were; the host in lower case but for a zone
// identifier, without an empty port or the scheme's default one where a
// name is left that reads as one; in the written path, the query and the
// opaque part, escapes in upper case and those of unreserved bytes decoded
// (only their case changed in a query or opaque part holding a "%" that
// begins no escape); the dot segments of a path that begins with "/"
// removed, a "//" that would then read as an authority written "/%2F"; an
// empty http or https path after an authority written "/". normalize is
// idempotent; the normal form's text parses to an equal record whose normal
// form it is; the URL and its normal form are equivalent both ways round,
// and each is equivalent to itself. The URL spelled again (the host's
// letters in upper case, escapes in lower case, unreserved bytes escaped,
// "/." or "/x/.." before a path that begins with "/", the default port or
// an empty one, the scheme in upper case) is equivalent to it, both ways
// round. On the two URLs: equivalent is symmetric and holds exactly when
// their normal forms serialise alike, and equal records are equivalent.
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

namespace urltext = linkpeel::urltext;
using linkpeel::fuzz::errorText;
using linkpeel::fuzz::escaped;
using linkpeel::fuzz::hexValue;
using linkpeel::fuzz::isHex;
using urltext::Mode;
using urltext::URLParts;
using urltext::URLRecord;

bool isEscape(std::string_view text, std::size_t at) {
  return text[at] == '%' && text.size() - at >= 3 && isHex(text[at + 1]) &&
         isHex(text[at + 2]);
}

bool hasBrokenEscape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && !isEscape(text, i)) return true;
  }
  return false;
}

// RFC 3986 section 2.3.
bool isUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

// Text with its escapes in normal form: the byte of an unreserved one, any
// other in upper case; beside a "%" that begins no escape, only upper case.
std::string normalEscapes(std::string_view text) {
  const bool decode = !hasBrokenEscape(text);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isEscape(text, i)) {
      out += text[i];
      continue;
    }
    const auto byte = static_cast<unsigned char>(hexValue(text[i + 1]) * 16 +
                                                 hexValue(text[i + 2]));
    out += decode && isUnreserved(byte)
               ? std::string(1, static_cast<char>(byte))
               : escaped(byte);
    i += 2;
  }
  return out;
}

std::string_view defaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return {};
}

// A host divided: the name with its brackets, the name inside them, and
// the port text, ":" included. A bracketed literal ends at its last "]".
struct Host {
  std::string_view name, inner, port;
  bool bracketed = false;

  explicit Host(std::string_view host) {
    bracketed = host.starts_with('[');
    const std::size_t end = bracketed ? host.rfind(']') : host.rfind(':');
    const std::size_t split =
        end == std::string_view::npos ? host.size() : end + bracketed;
    name = host.substr(0, split);
    port = host.substr(split);
    inner =
        bracketed && name.size() >= 2 ? name.substr(1, name.size() - 2) : name;
  }

  // A port may go when the name left reads as a name without it.
  bool portCanGo() const {
    return !inner.empty() && !port.empty() &&
           (bracketed || inner.find(':') == std::string_view::npos);
  }
};

bool isDefaultPort(std::string_view port, std::string_view scheme) {
  std::string_view digits = port.substr(1);
  while (!digits.empty() && digits[0] == '0') digits.remove_prefix(1);
  return !defaultPort(scheme).empty() && digits == defaultPort(scheme);
}

// host with its letters in the case asked for, but in the zone identifier
// of a bracketed literal (after its "%").
std::string withLetterCase(std::string_view host, bool upper) {
  const Host parts(host);
  std::size_t zoneBegin = host.size(), zoneEnd = host.size();
  if (parts.bracketed && parts.inner.find('%') != std::string_view::npos) {
    zoneBegin = 1 + parts.inner.find('%');
    zoneEnd = 1 + parts.inner.size();
  }
  std::string out(host);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i >= zoneBegin && i < zoneEnd) continue;
    if (upper && out[i] >= 'a' && out[i] <= 'z') out[i] -= 32;
    if (!upper && out[i] >= 'A' && out[i] <= 'Z') out[i] += 32;
  }
  return out;
}

std::string normalHost(std::string_view host, std::string_view scheme) {
  const Host parts(host);
  const bool drop = parts.portCanGo() &&
                    (parts.port == ":" || isDefaultPort(parts.port, scheme));
  return withLetterCase(drop ? parts.name : host, false);
}

bool hasAuthority(const URLRecord& url) {
  return url.user().has_value() || !url.host().empty();
}

// The written path of url's normal form.
std::string normalPath(const URLRecord& url) {
  if (!url.opaque().empty()) return {};
  const urltext::WrittenSegments written(url);
  std::string path = normalEscapes(written.path());
  const bool before = !url.scheme().empty() || hasAuthority(url);
  if (path.starts_with('/')) {
    path = urltext::removeDotSegments(path);
    // Nothing before it, "//" but not "///" would begin an authority.
    if (!before && path.starts_with("//") &&
        (path.size() == 2 || path[2] != '/')) {
      path.replace(1, 1, "%2F");
    }
  }
  const bool http = url.scheme() == "http" || url.scheme() == "https";
  if (path.empty() && http && hasAuthority(url)) path = "/";
  // The canonical encoding of a lone "*" is not kept: "*" is written bare.
  if (path == "%2A") path = "*";
  return path;
}

void checkNormalForm(std::string_view input, const URLRecord& url,
                     const URLRecord& normal) {
  const std::string text = serializeURL(normal);
  const std::string host = normalHost(url.host(), url.scheme());
  const std::string path = normalPath(url);
  const urltext::WrittenSegments written(normal);
  FUZZ_CHECK(normal.scheme() == url.scheme() && normal.user() == url.user() &&
                 normal.fragment() == url.fragment() &&
                 normal.forceQuery() == url.forceQuery(),
             "normalize keeps the scheme, user, fragment and forceQuery",
             {"input", input}, {"normal", text});
  FUZZ_CHECK(normal.host() == host, "normalize writes the host in normal form",
             {"input", input}, {"normal", text}, {"host", normal.host()},
             {"expected", host});
  FUZZ_CHECK(written.path() == path, "normalize writes the path in normal form",
             {"input", input}, {"normal", text}, {"path", written.path()},
             {"expected", path});
  FUZZ_CHECK(normal.rawQuery() == normalEscapes(url.rawQuery()) &&
                 normal.opaque() == normalEscapes(url.opaque()),
             "normalize writes the query and opaque part in normal form",
             {"input", input}, {"normal", text});
}

void checkFixedPoint(std::string_view input, const URLRecord& url,
                     const URLRecord& normal) {
  const std::string text = serializeURL(normal);
  URLRecord twice = normal;
  twice.normalize();
  FUZZ_CHECK(serializeURL(twice) == text && twice.parts() == normal.parts(),
             "normalize is idempotent", {"input", input}, {"once", text},
             {"twice", serializeURL(twice)});
  auto again = urltext::parseURLText(text);
  FUZZ_CHECK(again.ok(), "the normal form parses", {"input", input},
             {"normal", text}, {"error", errorText(again)});
  FUZZ_CHECK(again.value() == normal, "the normal form re-parses equal",
             {"input", input}, {"normal", text},
             {"again", serializeURL(again.value())});
  const auto rebuilt = URLRecord::fromParts(normal.parts());
  FUZZ_CHECK(rebuilt.ok() && rebuilt.value() == normal,
             "the normal form is what fromParts builds of its parts",
             {"input", input}, {"normal", text}, {"error", errorText(rebuilt)});
  URLRecord reread = std::move(again).value();
  reread.normalize();
  FUZZ_CHECK(serializeURL(reread) == text,
             "the normal form's text has that normal form", {"input", input},
             {"normal", text}, {"again", serializeURL(reread)});
  FUZZ_CHECK(equivalent(url, normal) && equivalent(normal, url) &&
                 equivalent(url, url) && equivalent(normal, normal),
             "a URL and its normal form are equivalent, both ways round",
             {"input", input}, {"normal", text});
}

// Text with escapes in lower case (lower) and each unreserved byte outside
// an escape escaped (escape).
std::string respelledText(std::string_view text, bool lower, bool escape) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isEscape(text, i)) {
      out += '%';
      for (const char digit : text.substr(i + 1, 2)) {
        out += lower && digit >= 'A' && digit <= 'F'
                   ? static_cast<char>(digit + 32)
                   : digit;
      }
      i += 2;
    } else if (escape && isUnreserved(byte)) {
      out += escaped(byte, lower);
    } else {
      out += text[i];
    }
  }
  return out;
}

// The parts of url spelled otherwise where the normal form looks, by the
// bits of control: 1 the host's letters in upper case, 2 escapes in lower
// case, 4 unreserved bytes escaped (in a query or opaque part only without a
// "%" that begins no escape), 8 "/." before a path that begins with "/", 16
// the scheme's default port, 32 an empty port, 64 the scheme in upper case,
// 128 "/x/.." before a path that begins with "/".
struct Respelled {
  std::string scheme, opaque, host, path, rawPath, query;
  URLParts parts;

  Respelled(const URLRecord& url, unsigned control) {
    const bool lower = control & 2, escape = control & 4;
    scheme = url.scheme();
    for (char& c : scheme) {
      if ((control & 64) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    opaque = respelledText(url.opaque(), lower,
                           escape && !hasBrokenEscape(url.opaque()));
    query = respelledText(url.rawQuery(), lower,
                          escape && !hasBrokenEscape(url.rawQuery()));
    host = withLetterCase(url.host(), control & 1);
    const Host layout(url.host());
    if (layout.port.empty() && !layout.inner.empty() &&
        (layout.bracketed ||
         layout.inner.find(':') == std::string_view::npos)) {
      if ((control & 16) && !defaultPort(url.scheme()).empty()) {
        host += ":" + std::string(defaultPort(url.scheme()));
      } else if (control & 32) {
        host += ":";
      }
    }
    const urltext::WrittenSegments written(url);
    rawPath = respelledText(written.path(), lower, escape);
    if (rawPath.starts_with('/')) {
      if (control & 128) rawPath.insert(0, "/x/..");
      if (control & 8) rawPath.insert(0, "/.");
    }
    path = urltext::percentDecode(rawPath, Mode::kPath).value_or("");
    parts = url.parts();
    parts.scheme = scheme;
    parts.opaque = opaque;
    parts.host = host;
    parts.path = path;
    parts.rawPath = rawPath;
    parts.rawQuery = query;
  }
};

void checkRespelled(std::string_view input, const URLRecord& url,
                    unsigned control) {
  const Respelled respelled(url, control);
  const auto other = URLRecord::fromParts(respelled.parts);
  FUZZ_CHECK(other.ok(), "a URL spelled otherwise is a URL", {"input", input},
             {"host", respelled.host}, {"path", respelled.rawPath},
             {"query", respelled.query}, {"error", errorText(other)});
  FUZZ_CHECK(equivalent(url, other.value()) && equivalent(other.value(), url),
             "a URL spelled otherwise is equivalent to it", {"input", input},
             {"url", serializeURL(url)}, {"respelled", serializeURL(*other)});
}

// Whether serializeURL writes the record's written path as it is.
bool writesItsWrittenPath(const URLRecord& url) {
  const urltext::WrittenSegments written(url);
  const urltext::CodedText serialized = escapedPath(url);
  return written.path() == serialized.view();
}

void checkPair(std::string_view input, const URLRecord& a, const URLRecord& b) {
  URLRecord normalA = a, normalB = b;
  normalA.normalize();
  normalB.normalize();
  const bool same = serializeURL(normalA) == serializeURL(normalB);
  FUZZ_CHECK(equivalent(a, b) == same && equivalent(b, a) == same,
             "equivalent is symmetric, and compares the normal forms",
             {"input", input}, {"a", serializeURL(normalA)},
             {"b", serializeURL(normalB)});
  // Equality looks at what serializeURL writes, normalize at the written
  // path: a kept written path that serializeURL does not write as it
  // stands (one holding a space) tells equal records apart.
  if (writesItsWrittenPath(a) && writesItsWrittenPath(b)) {
    FUZZ_CHECK(!(a == b) || same, "equal records are equivalent",
               {"input", input}, {"a", serializeURL(normalA)},
               {"b", serializeURL(normalB)});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const auto control = static_cast<unsigned char>(input[0]);
  const std::vector<std::string_view> texts =
      linkpeel::fuzz::splitAtNul(input.substr(1));
  const auto url = urltext::parseURLText(texts[0]);
  if (!url.ok()) return 0;
  URLRecord normal = url.value();
  normal.normalize();
  checkNormalForm(input, url.value(), normal);
  checkFixedPoint(input, url.value(), normal);
  checkRespelled(input, url.value(), control);
  if (texts.size() < 2) return 0;
  if (const auto other = urltext::parseURLText(texts[1]); other.ok()) {
    checkPair(input, url.value(), other.value());
  }
  return 0;
}
