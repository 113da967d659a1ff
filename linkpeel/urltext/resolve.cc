// SPDX-License-Identifier: MIT
// Resolution works on the written form of each path, as the RFC's algorithm
// works on text, and hands the target's parts to fromParts, which decodes
// nothing it was not given decoded: the written path becomes rawPath (kept
// only where it is not the canonical encoding) and the decoded path is
// decoded from it here. A written path is taken as the record keeps it,
// with the bytes a written path may not hold escaped and every escape left
// as it was written: escaping touches neither "/" nor ".", so segments and
// dot segments are those of the text as written.
#include "linkpeel/urltext/resolve.h"

#include <optional>
#include <utility>

#include "linkpeel/base/ascii.h"
#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

// Writes text with every byte a written path may not hold as an escape, and
// a "%" that begins no escape as "%25"; escapes stay as they are written.
void appendValidPath(std::string& out, string_view text) {
  out.reserve(out.size() + text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '%'
            ? internal::isCompleteEscape(text, i)
            : internal::hasClass(byte, internal::kAllowedInEncodedPath)) {
      out += text[i];
      continue;
    }
    out += '%';
    out += base::kUpperHexDigits[byte >> 4];
    out += base::kUpperHexDigits[byte & 15];
  }
}

// A record in the terms of RFC 3986 section 5.2: its path is the written
// one made valid, or its opaque part as written.
struct Components {
  bool hasAuthority = false;
  std::string_view path;
  bool hasQuery = false;
};

Components componentsOf(const URLRecord& record, string_view path) {
  return {record.user().has_value() || !record.host().empty(), path,
          record.forceQuery() || !record.rawQuery().empty()};
}

// The path of a record as resolution reads it: its opaque part as written,
// or its written path made valid (see the top of the file), in scratch when
// that needs a copy.
string_view pathText(const URLRecord& record, std::string& scratch) {
  if (!record.opaque().empty()) return record.opaque();
  const string_view raw = record.rawPath();
  if (raw.empty()) {
    const CodedText written = escapedPath(record);
    scratch.assign(written.view());
    return scratch;
  }
  if (internal::allHaveClass(raw, internal::kAllowedInEncodedPath)) return raw;
  appendValidPath(scratch, raw);
  return scratch;
}

// Section 5.2.3: the reference's path after the base's last "/", or after
// "/" alone when the base has an authority and an empty path.
std::string mergePaths(const Components& base, string_view referencePath) {
  std::string merged;
  if (base.hasAuthority && base.path.empty()) {
    merged.reserve(1 + referencePath.size());
    merged += '/';
  } else {
    const std::size_t slash = base.path.rfind('/');
    const string_view directory = slash == string_view::npos
                                      ? string_view()
                                      : base.path.substr(0, slash + 1);
    merged.reserve(directory.size() + referencePath.size());
    merged.append(directory);
  }
  merged.append(referencePath);
  return merged;
}

// The output's last segment and the "/" before it go (rule C of 5.2.4).
void dropLastSegment(std::string& out) {
  const std::size_t slash = out.rfind('/');
  out.resize(slash == std::string::npos ? 0 : slash);
}

}  // namespace

std::string removeDotSegments(std::string_view in) {
  // A "." or ".." segment begins the path or follows a "/": without either,
  // there is nothing to remove.
  if (!in.starts_with('.') && in.find("/.") == string_view::npos) {
    return std::string(in);
  }
  std::string out;
  out.reserve(in.size());
  while (!in.empty()) {
    if (in.starts_with("../")) {  // A
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {  // A
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {  // B: "/./" becomes "/"
      in.remove_prefix(2);
    } else if (in == "/.") {  // B
      in = "/";
    } else if (in.starts_with("/../")) {  // C: "/../" becomes "/"
      in.remove_prefix(3);
      dropLastSegment(out);
    } else if (in == "/..") {  // C
      in = "/";
      dropLastSegment(out);
    } else if (in == "." || in == "..") {  // D
      in = {};
    } else {  // E: the first segment, with the "/" before it, moves over
      const std::size_t next = in.find('/', 1);
      const std::size_t size = next == string_view::npos ? in.size() : next;
      out.append(in.substr(0, size));
      in.remove_prefix(size);
    }
  }
  return out;
}

std::string URLResolveError::text() const {
  std::string out(kOperation);
  out.append(" against ");
  linkpeel::base::appendQuoted(out, base);
  out.append(": ").append(reason);
  return out;
}

Result<URLRecord, URLResolveError> resolve(const URLRecord& base,
                                           const URLRecord& reference) {
  if (base.scheme().empty()) {
    return URLResolveError{serializeURL(base), "base URL has no scheme"};
  }
  // An opaque part is no path to take dot segments out of.
  if (!reference.scheme().empty() && !reference.opaque().empty()) {
    return reference;
  }
  std::string baseScratch, referenceScratch;
  const Components b = componentsOf(base, pathText(base, baseScratch));
  const Components r =
      componentsOf(reference, pathText(reference, referenceScratch));

  // Section 5.2.2: which record each target component comes from.
  URLParts target;
  const URLRecord* authority = &base;
  const URLRecord* query = &base;
  std::string path;
  if (!reference.scheme().empty()) {
    target.scheme = reference.scheme();
    authority = &reference;
    query = &reference;
    path = removeDotSegments(r.path);
  } else {
    target.scheme = base.scheme();
    if (r.hasAuthority) {
      authority = &reference;
      query = &reference;
      path = removeDotSegments(r.path);
    } else if (r.path.empty()) {
      path = std::string(b.path);
      if (r.hasQuery) query = &reference;
    } else {
      query = &reference;
      path = removeDotSegments(r.path.front() == '/' ? std::string(r.path)
                                                     : mergePaths(b, r.path));
    }
  }
  target.user = authority->user();
  target.host = authority->host();
  target.forceQuery = query->forceQuery();
  target.rawQuery = query->rawQuery();
  target.fragment = reference.fragment();

  // A path that does not begin with "/" after a scheme and no authority is
  // an opaque part, as parsing reads "scheme:g".
  std::string decoded;
  const bool hasAuthority = target.user.has_value() || !target.host.empty();
  if (!path.empty() && path.front() != '/' && !hasAuthority) {
    target.opaque = path;
  } else {
    // Only an opaque part of the base can bring what a path may not hold.
    std::string valid;
    appendValidPath(valid, path);
    path = std::move(valid);
    // Every valid written path decodes, and fromParts accepts what parts of
    // parsed records make.
    decoded = percentDecode(path, Mode::kPath).value();
    target.path = decoded;
    target.rawPath = path;
  }
  return URLRecord::fromParts(target).value();
}

}  // namespace linkpeel::urltext
