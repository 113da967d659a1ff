// SPDX-License-Identifier: MIT
// URLRecord: a parsed URL. parseURLText fills it from text, serializeURL
// writes it back in normalised form.
//
//   auto parsed = linkpeel::urltext::parseURLText("FTP://ann@192.0.2.1/a%2Fb");
//   if (!parsed.ok()) return fail(parsed.error().text());
//   const URLRecord& url = parsed.value();
//   url.scheme();          // "ftp"
//   url.user()->userName;  // "ann"
//   url.path();            // "/a/b", decoded
//   serializeURL(url);     // "ftp://ann@192.0.2.1/a%2Fb"
//
// A record owns its text in one buffer; the views it hands out stay valid as
// long as the record lives and is neither assigned to nor moved from.
#ifndef LINKPEEL_URLTEXT_URL_RECORD_H_
#define LINKPEEL_URLTEXT_URL_RECORD_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/fixed_text.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/result.h"
#include "linkpeel/urltext/url_error.h"

namespace linkpeel::urltext {

namespace internal {
struct RecordAccess;
// kPath: path() needs no encoding; kRawPath: rawPath() is a valid encoding
// of path(); kUnknown: to be found out.
enum class PathWriting : unsigned char { kUnknown, kPath, kRawPath };
}  // namespace internal

// The user information of an authority (user[:password]@host).
struct URLUserInfo {
  std::string_view userName = {};  // decoded
  std::string_view password = {};  // decoded; empty when none was given
  bool passwordSet =
      false;  // whether a ":" was written, even with nothing after it
};

// The fields of a record, as plain views: what URLRecord::fromParts copies in.
struct URLParts {
  std::string_view scheme = {};
  std::string_view opaque = {};
  std::optional<URLUserInfo> user = {};
  std::string_view host = {};
  std::string_view path = {};
  std::string_view rawPath = {};
  bool forceQuery = false;
  std::string_view rawQuery = {};
  std::string_view fragment = {};
};

class URLRecord {
 public:
  // Written out, not defaulted: URLRecord() would otherwise zero the whole
  // inline buffer before every parse.
  URLRecord() {}

  // A record holding copies of the given fields, taken as they are (no
  // validation, no lower-casing): for building URLs that were never parsed.
  static URLRecord fromParts(const URLParts& parts);

  // Lower case; empty when the text has no scheme.
  std::string_view scheme() const { return field(scheme_); }
  // What follows "scheme:" when it does not begin with "/", as written.
  std::string_view opaque() const { return field(opaque_); }
  // Present when the authority holds an "@".
  std::optional<URLUserInfo> user() const;
  // Decoded; keeps the port and the brackets of an IP literal.
  std::string_view host() const { return field(host_); }
  // Decoded.
  std::string_view path() const { return field(path_); }
  // The path as written, kept only when it is not the canonical encoding of
  // path(); otherwise empty.
  std::string_view rawPath() const { return field(rawPath_); }
  // A lone "?" ended the text before the fragment.
  bool forceQuery() const { return forceQuery_; }
  // After the first "?", as written.
  std::string_view rawQuery() const { return field(rawQuery_); }
  // Decoded.
  std::string_view fragment() const { return field(fragment_); }

  URLParts parts() const;

 private:
  friend class URLRecordBuilder;
  friend struct internal::RecordAccess;

  struct Span {
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  std::string_view field(Span span) const {
    return text_.view().substr(span.offset, span.size);
  }

  internal::FixedText text_;
  Span scheme_, opaque_, userName_, password_, host_, path_, rawPath_,
      rawQuery_, fragment_;
  bool hasUser_ = false;
  bool passwordSet_ = false;
  bool forceQuery_ = false;
  // How serializeURL writes the path, when the parser already knows.
  internal::PathWriting pathWriting_ = internal::PathWriting::kUnknown;
  // text_ as a whole is what serializeURL writes: the parser found the text
  // already in normal form and kept the fields as spans of one copy of it.
  bool textIsSerialized_ = false;
};

// Parses one URL reference. The text is taken as it is (nothing is trimmed)
// and may hold any bytes; fails only with a URLParseError.
Result<URLRecord, URLParseError> parseURLText(std::string_view text);

// The normalised text of a record; empty for an empty record.
std::string serializeURL(const URLRecord& record);

// Appends the normalised text of a record to out.
void appendSerializedURL(std::string& out, const URLRecord& record);

// The path in the form serializeURL writes it: rawPath() when that is still a
// valid encoding of path(), otherwise path() encoded afresh.
CodedText escapedPath(const URLRecord& record);

}  // namespace linkpeel::urltext

#endif  // LINKPEEL_URLTEXT_URL_RECORD_H_
