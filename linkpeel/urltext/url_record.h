// SPDX-License-Identifier: MIT
// URLRecord: a parsed URL. parseURLText (parse.h) fills it from text,
// serializeURL (serialize.h) writes it back in normalised form,
// URLRecord::fromParts builds one from its fields.
//
//   auto parsed = linkpeel::urltext::parseURLText("FTP://ann@[::1]:21/a%2Fb");
//   if (!parsed) return fail(parsed.error().text());
//   const URLRecord& url = *parsed;
//   url.scheme();          // "ftp"
//   url.user()->userName;  // "ann"
//   url.host();            // "[::1]:21"
//   url.hostname();        // "::1"
//   url.port();            // "21"
//   url.path();            // "/a/b", decoded
//   serializeURL(url);     // "ftp://ann@[::1]:21/a%2Fb"
//
// Lifetimes: a record owns its text in one buffer, and every view it hands
// out points into that buffer. A view stays valid as long as the record
// lives and is neither assigned to nor moved from. The accessors cannot be
// called on a temporary record (they are deleted for rvalues), so
// parseURLText(s).value().path() does not compile: keep the Result or the
// record in a variable first.
//
// A default-constructed record, and a record after it was moved from, is
// the empty record: every accessor returns an empty view, false or no user,
// and serializeURL gives "".
#ifndef LINKPEEL_URLTEXT_URL_RECORD_H_
#define LINKPEEL_URLTEXT_URL_RECORD_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "linkpeel/urltext/field_copy.h"
#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/internal/fixed_text.h"
#include "linkpeel/urltext/internal/record_internals.h"
#include "linkpeel/urltext/url_error.h"

namespace linkpeel::urltext {

/// The user information of an authority, before its last "@". Its views
/// point into the record it came from, or to what the caller gave fromParts.
struct URLUserInfo {
  std::string_view userName = {};  ///< decoded
  std::string_view password = {};  ///< decoded; empty when none was given
  bool passwordSet =
      false;  ///< whether a ":" was written, even with nothing after it

  /// Field by field.
  bool operator==(const URLUserInfo&) const = default;
};

/// The fields of a record, as plain views: what URLRecord::fromParts checks
/// and copies in. Decoded fields (user, host, path, fragment) hold decoded
/// bytes; the others hold text as it is written in a URL.
struct URLParts {
  std::string_view scheme = {};          ///< as URLRecord::scheme()
  std::string_view opaque = {};          ///< as URLRecord::opaque()
  std::optional<URLUserInfo> user = {};  ///< as URLRecord::user()
  std::string_view host = {};            ///< as URLRecord::host()
  std::string_view path = {};            ///< as URLRecord::path()
  std::string_view rawPath = {};         ///< as URLRecord::rawPath()
  bool forceQuery = false;               ///< as URLRecord::forceQuery()
  std::string_view rawQuery = {};        ///< as URLRecord::rawQuery()
  std::string_view fragment = {};        ///< as URLRecord::fragment()

  /// Field by field: the same bytes in every view, the same flags.
  bool operator==(const URLParts&) const = default;
};

/// A parsed URL: owns its text in one buffer and hands out views of it
/// (see the top of url_record.h).
class URLRecord {
 public:
  /// The empty record. Written out, not defaulted: URLRecord() would
  /// otherwise zero the whole inline buffer before every parse.
  URLRecord() {}
  /// A copy, with a buffer of its own.
  URLRecord(const URLRecord&) = default;
  /// Becomes a copy, with a buffer of its own.
  URLRecord& operator=(const URLRecord&) = default;
  /// The source is left the empty record. Inline, so that where the source
  /// is a temporary (as inside parseURLText) the compiler drops the resets.
  URLRecord(URLRecord&& other) noexcept : text_(std::move(other.text_)) {
    takeFieldsFrom(other);
  }
  /// Takes the source's buffer; the source is left the empty record.
  URLRecord& operator=(URLRecord&& other) noexcept {
    if (this != &other) {
      text_ = std::move(other.text_);
      takeFieldsFrom(other);
    }
    return *this;
  }

  /// A record holding copies of the given parts, or the first part that no
  /// parsed text could have given, as a URLPartsError whose inner error is
  /// one parseURLText would report for it, or one of the kinds only
  /// fromParts reports. The parts of every parsed record are accepted and
  /// give an equal record: fromParts(r.parts()) == r. What it accepts
  /// serialises to text in normal form, which parses to a record that
  /// serialises to the same text. The scheme is stored in lower case, as
  /// parsing stores it, and rawPath as parsing would keep it: empty when it
  /// is the canonical encoding of the path, and where the path stands (after
  /// a scheme, at the start of a reference) is checked on rawPath when one
  /// is given, as the parser checks the written path.
  ///
  ///   auto built = URLRecord::fromParts({.scheme = "https", .host = "h:8080",
  ///                                      .path = "/a b"});
  ///   serializeURL(*built);  // "https://h:8080/a%20b"
  ///   URLRecord::fromParts({.host = "a/b"}).error().text();
  ///       // build host "a/b": invalid character "/" in host name
  LINKPEEL_URLTEXT_API static Result<URLRecord, URLPartsError> fromParts(
      const URLParts& parts);

  /// Lower case; empty when the text has no scheme.
  std::string_view scheme() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return field(fields_.scheme);
  }
  /// What follows "scheme:" when it does not begin with "/", as written.
  std::string_view opaque() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return field(fields_.opaque);
  }
  /// Present when the authority holds an "@"; its views point into the
  /// record.
  LINKPEEL_URLTEXT_API std::optional<URLUserInfo> user()
      const& LINKPEEL_URLTEXT_LIFETIME_BOUND;
  /// Decoded; keeps the port and the brackets of an IP literal:
  /// "[::1]:8080", "h:21", "h".
  std::string_view host() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return field(fields_.host);
  }
  /// The host without its port and, for a bracketed literal, without the
  /// brackets: "::1" for "[::1]:8080", "fe80::1%en0" for "[fe80::1%en0]",
  /// "h" for "h:".
  LINKPEEL_URLTEXT_API std::string_view hostname()
      const& LINKPEEL_URLTEXT_LIFETIME_BOUND;
  /// The digits after the port's ":"; empty when the host has no port or an
  /// empty one ("h:"). Only the digits are checked, not their value.
  LINKPEEL_URLTEXT_API std::string_view port()
      const& LINKPEEL_URLTEXT_LIFETIME_BOUND;
  /// The port as a number: none when port() is empty, the number when its
  /// digits give one up to 65535 (leading zeros allowed: "h:0080" is 80),
  /// and otherwise a bad-port error naming the port text (":99999"), which
  /// the parser accepted because it checks only that a port is digits.
  ///
  ///   auto port = url.portNumber();
  ///   if (!port) return fail(port.error().text());  // invalid port ...
  ///   if (*port) use(**port);                       // "h:21" gives 21
  LINKPEEL_URLTEXT_API Result<std::optional<std::uint16_t>, URLInnerError>
  portNumber() const;
  /// The same with fallback in place of no port, the common case of a
  /// default port: the number of "h:8080", fallback for "h" and "h:", and
  /// the same bad-port error for a number past 65535.
  ///
  ///   auto port = url.portNumberOr(443);
  ///   if (!port) return fail(port.error().text());
  ///   connect(url.hostname(), *port);
  LINKPEEL_URLTEXT_API Result<std::uint16_t, URLInnerError> portNumberOr(
      std::uint16_t fallback) const;
  /// Decoded.
  std::string_view path() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return field(fields_.path);
  }
  /// The path as written, kept only when it is not the canonical encoding of
  /// path(); otherwise empty.
  std::string_view rawPath() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return field(fields_.rawPath);
  }
  /// A lone "?" ended the text before the fragment.
  bool forceQuery() const { return fields_.forceQuery; }
  /// After the first "?", as written.
  std::string_view rawQuery() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return field(fields_.rawQuery);
  }
  /// Decoded.
  std::string_view fragment() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return field(fields_.fragment);
  }

  /// Every field, as views into this record: what fromParts takes, and
  /// fromParts(record.parts()) gives a record equal to this one.
  LINKPEEL_URLTEXT_API URLParts parts() const& LINKPEEL_URLTEXT_LIFETIME_BOUND;

  /// On a temporary record, a view would dangle at the end of the statement:
  /// the text accessors give a FieldCopy instead, which becomes a
  /// std::string and nothing else, and parts() and user(), whose results
  /// are views, do not compile.
  ///
  ///   std::string path(parseURLText(t).value().path());        // a copy
  ///   std::string_view p = parseURLText(t).value().path();     // refused
  FieldCopy scheme() const&& { return FieldCopy(self().scheme()); }
  /// A copy of opaque(), from a temporary record.
  FieldCopy opaque() const&& { return FieldCopy(self().opaque()); }
  /// A copy of host(), from a temporary record.
  FieldCopy host() const&& { return FieldCopy(self().host()); }
  /// A copy of hostname(), from a temporary record.
  FieldCopy hostname() const&& { return FieldCopy(self().hostname()); }
  /// A copy of port(), from a temporary record.
  FieldCopy port() const&& { return FieldCopy(self().port()); }
  /// A copy of path(), from a temporary record.
  FieldCopy path() const&& { return FieldCopy(self().path()); }
  /// A copy of rawPath(), from a temporary record.
  FieldCopy rawPath() const&& { return FieldCopy(self().rawPath()); }
  /// A copy of rawQuery(), from a temporary record.
  FieldCopy rawQuery() const&& { return FieldCopy(self().rawQuery()); }
  /// A copy of fragment(), from a temporary record.
  FieldCopy fragment() const&& { return FieldCopy(self().fragment()); }
  /// Refused on a temporary record: its views would dangle.
  URLParts parts() const&& = delete;
  /// Refused on a temporary record: its views would dangle.
  std::optional<URLUserInfo> user() const&& = delete;

 private:
  friend class internal::URLRecordBuilder;
  friend struct internal::RecordAccess;

  struct Span {
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  /// This record as an lvalue, whose accessors give views.
  const URLRecord& self() const { return *this; }

  /// Spans always lie inside the buffer, so no bounds check is needed.
  std::string_view field(Span span) const {
    return {text_.data() + span.offset, span.size};
  }
  /// The buffer moves with its spans; the source keeps an empty buffer, so
  /// its spans must go too.
  void takeFieldsFrom(URLRecord& other) {
    fields_ = other.fields_;
    other.fields_ = Fields{};
  }

  internal::FixedText text_;
  /// Everything but the buffer, in one aggregate so that moves copy and
  /// reset it whole.
  struct Fields {
    Span scheme, opaque, userName, password, host, path, rawPath, rawQuery,
        fragment;
    bool hasUser = false;
    bool passwordSet = false;
    bool forceQuery = false;
    /// How serializeURL writes the path, when the parser already knows.
    internal::PathWriting pathWriting = internal::PathWriting::kUnknown;
    /// text_ as a whole is what serializeURL writes: the parser found the
    /// text already in normal form and kept the fields as spans of one copy
    /// of it.
    bool textIsSerialized = false;
  } fields_;
};

/// Records are equal exactly when their normal forms are: a == b when
/// serializeURL(a) == serializeURL(b). So a record equals the record its
/// normal form parses to, parseURLText(serializeURL(r)) == r, and
/// fromParts(r.parts()) == r. Texts with one normal form give equal records
/// ("http://h/a b" and "http://h/a%20b", "FTP://h/" and "ftp://h/") even
/// where their fields differ: a written path that serializeURL does not keep
/// ("/a%2Fb c" is written "/a/b%20c") leaves no trace. A written form that is
/// kept tells records apart: "ftp://h/%41" and "ftp://h/A" differ, as do
/// "ftp://h/p?" and "ftp://h/p". Compare parts() to compare field by field.
LINKPEEL_URLTEXT_API bool operator==(const URLRecord& a, const URLRecord& b);

/// Writes serializeURL(record).
LINKPEEL_URLTEXT_API std::ostream& operator<<(std::ostream& out,
                                              const URLRecord& record);

}  // namespace linkpeel::urltext

namespace std {
/// Hashes what operator== compares, the normal form, so records can be keys
/// of std::unordered_map and members of std::unordered_set: equal records
/// hash alike.
template <>
struct hash<linkpeel::urltext::URLRecord> {
  /// std::hash<std::string_view> of serializeURL(record).
  LINKPEEL_URLTEXT_API size_t
  operator()(const linkpeel::urltext::URLRecord& record) const noexcept;
};
}  // namespace std

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_URL_RECORD_H_
