// SPDX-License-Identifier: MIT
// URLRecord::normalize and equivalent. The decoded parts (user
// information, fragment, and the host but for its letter case) are written
// in normal form by serializeURL already; what is kept as written (the
// path, the query, an opaque part) has its escapes brought to normal form
// here, and the path its dot segments removed.
#include <optional>
#include <string>
#include <string_view>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/internal/host_syntax.h"
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/reference_rules.h"
#include "linkpeel/urltext/internal/written_path.h"
#include "linkpeel/urltext/resolve.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using internal::WrittenText;
using std::string_view;

// Letters, digits and "-._~" (RFC 3986 section 2.3), which an escape
// never needs to stand for.
bool isUnreserved(unsigned char byte) {
  return base::isASCIILetter(static_cast<char>(byte)) ||
         base::isASCIIDigit(static_cast<char>(byte)) || byte == '-' ||
         byte == '.' || byte == '_' || byte == '~';
}

// Whether the complete escape at text[at] is not in normal form.
bool escapeChanges(string_view text, std::size_t at, bool decode) {
  return !internal::isUpperCaseEscape(text, at) ||
         (decode && isUnreserved(internal::escapedByte(text, at)));
}

// Whether some "%" of text begins no escape.
bool hasBrokenEscape(string_view text) {
  for (std::size_t at = text.find('%'); at != string_view::npos;
       at = text.find('%', at + 1)) {
    if (!internal::isCompleteEscape(text, at)) return true;
  }
  return false;
}

// Text as it is written, with each escape in normal form: an unreserved
// byte decoded, any other in upper-case hex (section 6.2.2.2). A "%" that
// begins no escape, which a query may hold, stays as it is; beside one,
// escapes are only written in upper case, since a decoded digit or letter
// could make an escape of it ("%%41f" would become "%Af").
WrittenText withNormalEscapes(string_view text) {
  const bool decode = !hasBrokenEscape(text);
  std::size_t at = text.find('%');
  while (at != string_view::npos && !(internal::isCompleteEscape(text, at) &&
                                      escapeChanges(text, at, decode))) {
    at = text.find('%', at + 1);
  }
  if (at == string_view::npos) return WrittenText::borrowed(text);
  std::string out(text.substr(0, at));
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] != '%' || !internal::isCompleteEscape(text, i)) {
      out += text[i];
      continue;
    }
    const unsigned char byte = internal::escapedByte(text, i);
    if (decode && isUnreserved(byte)) {
      out += static_cast<char>(byte);
    } else {
      out += '%';
      out += base::kUpperHexDigits[byte >> 4];
      out += base::kUpperHexDigits[byte & 15];
    }
    i += 2;
  }
  return WrittenText::owned(std::move(out));
}

// The port each scheme has when none is written (section 6.2.3).
std::string_view defaultPort(string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return {};
}

// Whether digits, leading zeros aside, are the default port's.
bool isDefaultPort(string_view digits, string_view scheme) {
  const string_view port = defaultPort(scheme);
  if (port.empty()) return false;
  while (digits.size() > port.size() && digits[0] == '0') {
    digits.remove_prefix(1);
  }
  return digits == port;
}

// Where a host changes in normal form: its letters are lower-cased but in
// the zone identifier, which names an interface of the machine as its
// system spells it; and an empty port or the scheme's default one goes,
// when a name is left that reads as one (section 6.2.3).
struct HostChange {
  std::size_t keep;       // the bytes kept: all, or all but the port
  std::size_t zoneBegin;  // the zone identifier, left as it is
  std::size_t zoneEnd;
  bool upperCase = false;  // a letter to lower outside the zone

  bool changes(string_view host) const {
    return upperCase || keep < host.size();
  }
};

HostChange hostChange(string_view host, string_view scheme) {
  const internal::HostLayout layout = internal::layoutOfHost(host);
  // Without brackets, a ":" left in the name would begin another port.
  const bool dropPort =
      !layout.name.empty() && !layout.port.empty() &&
      (layout.bracketed || layout.name.find(':') == string_view::npos) &&
      (layout.port == ":" || isDefaultPort(layout.port.substr(1), scheme));
  HostChange change{host.size() - (dropPort ? layout.port.size() : 0),
                    host.size(), host.size()};
  if (layout.bracketed) {
    // The name lies one byte into the host, after its "[".
    if (const std::size_t zone = layout.name.find('%');
        zone != string_view::npos) {
      change.zoneBegin = 1 + zone;
      change.zoneEnd = 1 + layout.name.size();
    }
  }
  for (std::size_t i = 0; i < change.keep; ++i) {
    if (i == change.zoneBegin) i = change.zoneEnd;
    if (i < change.keep && host[i] >= 'A' && host[i] <= 'Z') {
      change.upperCase = true;
      break;
    }
  }
  return change;
}

std::string normalHost(string_view host, const HostChange& change) {
  std::string out(host.substr(0, change.keep));
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i == change.zoneBegin) i = change.zoneEnd;
    if (i < out.size() && out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] + 32);
    }
  }
  return out;
}

// Whether a path that begins with "/" holds a "." or ".." segment.
bool hasDotSegment(string_view path) {
  for (std::size_t at = path.find("/."); at != string_view::npos;
       at = path.find("/.", at + 1)) {
    const string_view rest = path.substr(at + 2);
    if (rest.empty() || rest[0] == '/' ||
        (rest[0] == '.' && (rest.size() == 1 || rest[1] == '/'))) {
      return true;
    }
  }
  return false;
}

// The written path in normal form: escapes, then dot segments (section
// 6.2.2.3), so that "%2E" counts as the "." it stands for; none when it
// is in normal form already. A relative path keeps its dot segments, which
// decide what it leads to against a base.
std::optional<std::string> normalPath(string_view written,
                                      bool afterSchemeOrAuthority) {
  WrittenText escaped = withNormalEscapes(written);
  const string_view path = escaped.view();
  const bool absolute = !path.empty() && path[0] == '/';
  if (!absolute || !hasDotSegment(path)) {
    if (!escaped.isOwned()) return std::nullopt;
    return std::move(escaped).take();
  }
  std::string out = removeDotSegments(path);
  // With nothing before it, a path that now begins with "//" would read
  // back as an authority: its second "/" is written escaped, as
  // serializeURL writes it.
  if (!afterSchemeOrAuthority && internal::beginsAuthority(out, false)) {
    out.replace(1, 1, "%2F");
  }
  return out;
}

}  // namespace

// Each part is looked at first, without a copy, and only what changes is
// written: most URLs are in normal form as they are parsed.
void URLRecord::normalize() {
  const bool hasAuthority = fields_.hasUser || !host().empty();
  const HostChange host = hostChange(this->host(), scheme());
  const WrittenText opaque = withNormalEscapes(this->opaque());
  const WrittenText query = withNormalEscapes(rawQuery());
  // The normal written path, when it is not what the record holds.
  std::optional<std::string> path;
  if (this->opaque().empty()) {
    WrittenText written = internal::writtenPathOf(this->path(), rawPath());
    path = normalPath(written.view(), hasAuthority || !scheme().empty());
    // A kept written path that serializeURL would not write as it stands
    // (one holding a space, say) is kept made valid, its escapes as they
    // are.
    if (!path && written.isOwned() && !rawPath().empty()) {
      path = std::move(written).take();
    }
    const bool empty = path ? path->empty() : written.view().empty();
    if (empty && hasAuthority && (scheme() == "http" || scheme() == "https")) {
      path.emplace(1, '/');
    }
  }
  if (!host.changes(this->host()) && !opaque.isOwned() && !query.isOwned() &&
      !path) {
    return;
  }
  internal::URLRecordEditor edit(*this);
  if (host.changes(this->host())) {
    edit.copy(&Fields::host, normalHost(this->host(), host));
  }
  if (opaque.isOwned()) edit.copy(&Fields::opaque, opaque.view());
  if (query.isOwned()) edit.copy(&Fields::rawQuery, query.view());
  if (path) edit.writtenPath(*path, internal::formOfWrittenPath(*path));
}

bool equivalent(const URLRecord& a, const URLRecord& b) {
  URLRecord first = a;
  URLRecord second = b;
  first.normalize();
  second.normalize();
  return serializeURL(first) == serializeURL(second);
}

}  // namespace linkpeel::urltext
