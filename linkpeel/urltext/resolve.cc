// SPDX-License-Identifier: MIT
// Resolution works on the written form of each path, as the RFC's algorithm
// works on text. A written path is taken as the record keeps it, with the
// bytes a written path may not hold escaped and every escape left as it
// was written: escaping touches neither "/" nor ".", so segments and dot
// segments are those of the text as written. The target is built straight
// into its record: its parts come from records that hold only what a parse
// could give, so what fromParts would check holds already.
#include "linkpeel/urltext/resolve.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/fixed_text.h"
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/serialize_walk.h"
#include "linkpeel/urltext/internal/written_path.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

// The path of a record as resolution reads it: its opaque part as written,
// or its written path made valid (see the top of the file), in scratch when
// that needs a copy.
string_view pathText(const URLRecord& record, std::string& scratch) {
  if (!record.opaque().empty()) return record.opaque();
  const string_view raw = record.rawPath();
  if (raw.empty()) {
    // As serializeURL writes it: the path as it is, or encoded afresh.
    const internal::PathForm form = internal::pathForm(record);
    if (!form.encode) return form.text;
    appendPercentEncoded(scratch, form.text, Mode::kPath);
    return scratch;
  }
  if (internal::RecordAccess::pathWriting(record) ==
          internal::PathWriting::kRawPath ||
      internal::allHaveClass(raw, internal::kAllowedInEncodedPath)) {
    return raw;
  }
  scratch.reserve(raw.size() + 16);
  internal::appendValidWrittenPath(scratch, raw);
  return scratch;
}

bool hasAuthority(const URLRecord& record) {
  return !record.host().empty() || record.user().has_value();
}

bool hasQuery(const URLRecord& record) {
  return record.forceQuery() || !record.rawQuery().empty();
}

// The output's last segment and the "/" before it go (rule C of 5.2.4).
std::size_t dropLastSegment(const char* out, std::size_t size) {
  while (size > 0 && out[size - 1] != '/') --size;
  return size > 0 ? size - 1 : 0;
}

bool startsWith(const char* at, const char* end, string_view prefix) {
  return static_cast<std::size_t>(end - at) >= prefix.size() &&
         std::memcmp(at, prefix.data(), prefix.size()) == 0;
}

// Section 5.2.4 on text where it stands: what is written never runs ahead
// of what is read, so the output may share the input's bytes. Returns the
// size of the output, which starts where text does.
std::size_t removeDotSegmentsInPlace(char* text, std::size_t size) {
  const char* in = text;
  const char* const end = text + size;
  std::size_t out = 0;
  while (in != end) {
    const std::size_t left = static_cast<std::size_t>(end - in);
    if (startsWith(in, end, "../")) {  // A
      in += 3;
    } else if (startsWith(in, end, "./")) {  // A
      in += 2;
    } else if (startsWith(in, end, "/./")) {  // B: "/./" becomes "/"
      in += 2;
    } else if (left == 2 && startsWith(in, end, "/.")) {  // B: "/." is "/"
      text[out++] = '/';
      break;
    } else if (startsWith(in, end, "/../")) {  // C: "/../" becomes "/"
      in += 3;
      out = dropLastSegment(text, out);
    } else if (left == 3 && startsWith(in, end, "/..")) {  // C: "/.." is "/"
      out = dropLastSegment(text, out);
      text[out++] = '/';
      break;
    } else if ((left == 1 && *in == '.') ||
               (left == 2 && startsWith(in, end, ".."))) {  // D
      break;
    } else {  // E: the first segment, with the "/" before it, moves over
      const char* next = in + 1;
      while (next != end && *next != '/') ++next;
      const std::size_t segment = static_cast<std::size_t>(next - in);
      std::memmove(text + out, in, segment);
      out += segment;
      in = next;
    }
  }
  return out;
}

// A text that may hold dot segments: one begins the text or follows a "/".
bool mayHoldDotSegments(string_view text) {
  return text.starts_with('.') || text.find("/.") != string_view::npos;
}

// The target's written path, in a buffer on the stack for most URLs.
class TargetPath {
 public:
  // Section 5.2.3 and 5.2.4: the reference's path after the base's last
  // "/", or after "/" alone when the base has an authority and an empty
  // path; then its dot segments removed.
  void merge(string_view basePath, bool baseHasAuthority,
             string_view referencePath) {
    string_view directory;
    if (baseHasAuthority && basePath.empty()) {
      directory = "/";
    } else {
      const std::size_t slash = basePath.rfind('/');
      if (slash != string_view::npos) directory = basePath.substr(0, slash + 1);
    }
    char* out = text_.extend(directory.size() + referencePath.size());
    if (!directory.empty()) {
      std::memcpy(out, directory.data(), directory.size());
    }
    if (!referencePath.empty()) {
      std::memcpy(out + directory.size(), referencePath.data(),
                  referencePath.size());
    }
    text_.commit(
        removeDotSegmentsInPlace(out, directory.size() + referencePath.size()));
  }
  // Section 5.2.4 alone.
  void withoutDotSegments(string_view path) {
    if (!mayHoldDotSegments(path)) {
      view_ = path;
      return;
    }
    merge({}, false, path);
  }
  // The base's path as it is.
  void as(string_view path) { view_ = path; }

  string_view view() const { return view_ ? *view_ : text_.view(); }

 private:
  internal::FixedText text_;
  std::optional<string_view> view_;
};

// The target record, from the record that gives each part of it (section
// 5.2.2): a path that does not begin with "/" without an authority is an
// opaque part, as parsing reads "scheme:g"; any other path is decoded from
// its written form, which is kept where it is not the canonical encoding.
URLRecord buildTarget(string_view scheme, const URLRecord& authority,
                      string_view writtenPath, const URLRecord& query,
                      string_view fragment) {
  const auto user = authority.user();
  const bool opaque = !hasAuthority(authority) && !writtenPath.empty() &&
                      writtenPath.front() != '/';
  std::string fixed;
  internal::PathBytes bytes;
  if (!opaque) {
    bytes = internal::scanPathBytesScalar(writtenPath);
    // Only an opaque part of the base can bring what a path may not hold.
    if (bytes.badEscape || !bytes.validEncoding) {
      fixed.reserve(writtenPath.size() + 16);
      internal::appendValidWrittenPath(fixed, writtenPath);
      writtenPath = fixed;
      bytes = internal::scanPathBytesScalar(writtenPath);
    }
  }
  std::size_t size = scheme.size() + 2 * writtenPath.size() +
                     authority.host().size() + query.rawQuery().size() +
                     fragment.size();
  if (user) size += user->userName.size() + user->password.size();

  URLRecord record;
  internal::URLRecordBuilder out(record, size);
  out.scheme(scheme);
  if (user) {
    out.user({user->userName}, {user->password}, user->passwordSet);
  }
  out.host({authority.host()});
  if (opaque) {
    out.opaque(writtenPath);
  } else {
    out.path({writtenPath, bytes.escapes});
    if (!bytes.canonical) {
      out.rawPath(writtenPath);
      out.pathWriting(internal::PathWriting::kRawPath);
    } else if (bytes.escapes == 0) {
      out.pathWriting(internal::PathWriting::kPath);
    }
  }
  out.forceQuery(query.forceQuery());
  out.rawQuery(query.rawQuery());
  out.fragment({fragment});
  return record;
}

}  // namespace

std::string removeDotSegments(std::string_view path) {
  if (!mayHoldDotSegments(path)) return std::string(path);
  std::string out(path);
  out.resize(removeDotSegmentsInPlace(out.data(), out.size()));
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
  const bool referenceHasScheme = !reference.scheme().empty();
  // An opaque part is no path to take dot segments out of.
  if (referenceHasScheme && !reference.opaque().empty()) return reference;

  std::string baseScratch, referenceScratch;
  const string_view referencePath = pathText(reference, referenceScratch);
  // Section 5.2.2: which record each target component comes from.
  TargetPath path;
  if (referenceHasScheme || hasAuthority(reference)) {
    path.withoutDotSegments(referencePath);
    return buildTarget(referenceHasScheme ? reference.scheme() : base.scheme(),
                       reference, path.view(), reference, reference.fragment());
  }
  const string_view basePath = pathText(base, baseScratch);
  if (referencePath.empty()) {
    path.as(basePath);
    return buildTarget(base.scheme(), base, path.view(),
                       hasQuery(reference) ? reference : base,
                       reference.fragment());
  }
  if (referencePath.front() == '/') {
    path.withoutDotSegments(referencePath);
  } else {
    path.merge(basePath, hasAuthority(base), referencePath);
  }
  return buildTarget(base.scheme(), base, path.view(), reference,
                     reference.fragment());
}

}  // namespace linkpeel::urltext
