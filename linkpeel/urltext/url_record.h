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

class QueryParams;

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

  // Editing. A setter takes a part as its accessor gives it, decoded where
  // the accessor decodes, so that r.setHost(r.host()) changes nothing; the
  // value may be a view of this record. An edit that can be refused checks
  // what the record would become, by the rules of fromParts, and when it
  // would not read back as it stands returns a URLEditError naming the part
  // and leaves the record as it was. After an edit the record is the one
  // fromParts builds from its parts: its normal form parses back to a
  // record that serialises to the same text. Every edit invalidates the
  // views taken from the record before it.
  //
  //   auto url = parseURLText("http://h/docs/?q=1");
  //   url->setScheme("https");                // "https://h/docs/?q=1"
  //   url->setPort(8443);                     // "https://h:8443/docs/?q=1"
  //   url->pushSegment("a/b c");              // ".../docs/a%2Fb%20c?q=1"
  //   url->setFragment("top");                // "...?q=1#top"
  //   url->setHost("a/b").error().text();
  //       // set host "a/b": invalid character "/" in host name

  /// Sets the scheme, stored in lower case; "" removes it. Refused when it
  /// is not a scheme, when an opaque part would lose its scheme, and when
  /// the path would stand after it without beginning with "/".
  LINKPEEL_URLTEXT_API Status<URLEditError> setScheme(std::string_view scheme);
  /// Sets the decoded user name, adding user information without a password
  /// when there is none. Refused beside an opaque part, and when the path
  /// would stand after the authority without beginning with "/".
  LINKPEEL_URLTEXT_API Status<URLEditError> setUserName(
      std::string_view userName);
  /// Sets the decoded password, which passwordSet then marks (an empty one
  /// is written as a bare ":"), adding user information with an empty user
  /// name when there is none. Refused as setUserName is.
  LINKPEEL_URLTEXT_API Status<URLEditError> setPassword(
      std::string_view password);
  /// Removes the password and its ":", keeping the user name; passwordSet
  /// becomes false. Without user information, changes nothing.
  LINKPEEL_URLTEXT_API void removePassword();
  /// Removes the user information and its "@". Refused when the path would
  /// then begin with "//" with nothing before it, as it would read back as
  /// an authority.
  LINKPEEL_URLTEXT_API Status<URLEditError> removeUser();
  /// Sets the decoded host as host() gives it, with its port and the
  /// brackets of an IP literal ("[::1]:8080"); "" removes it. Refused on
  /// what fromParts refuses in a host ("/", "@", "?", "#", a port that is not
  /// digits, "[" without "]", ...), beside an opaque part, before a path
  /// that does not begin with "/", and, for "", as removeUser is.
  LINKPEEL_URLTEXT_API Status<URLEditError> setHost(std::string_view host);
  /// Sets the port of the host: "h" and "h:21" become "h:8080" for 8080,
  /// "[::1]" becomes "[::1]:8080". Refused as setHost is.
  LINKPEEL_URLTEXT_API Status<URLEditError> setPort(std::uint16_t port);
  /// Removes the port and its ":" from the host ("h:21" becomes "h"); a host
  /// without a port stays as it is. Refused when the name left holds a ":"
  /// outside brackets, which would begin another port ("a:1:21" would
  /// become "a:1", whose port is 1), and as setHost is.
  LINKPEEL_URLTEXT_API Status<URLEditError> removePort();
  /// Sets the decoded path, which serializeURL encodes: "/a b" is written
  /// "/a%20b", and a "/" in it always divides segments. Refused beside an
  /// opaque part, and where the path would read back as something else:
  /// after a scheme or an authority a path begins with "/", and with
  /// nothing before it a path may not begin with "//" nor hold a ":" before
  /// its first "/".
  LINKPEEL_URLTEXT_API Status<URLEditError> setPath(std::string_view path);
  /// Sets the path as written: each escape stays as it is given, so that
  /// "%2F" stays inside its segment and "%41" stays an escape, and each
  /// byte that a written path may not hold as it stands (a space, a quote,
  /// "?", "#", a control byte, a byte 0x80 to 0xFF, ...) is escaped. path()
  /// is then its decoding. Refused on a "%" not followed by two hex digits
  /// (an invalid URL escape), and as setPath is.
  LINKPEEL_URLTEXT_API Status<URLEditError> setEscapedPath(
      std::string_view path);
  /// Sets the query as written, without its "?": kept as it is, but for "#"
  /// and control bytes, which are escaped; "" gives an empty query (the URL
  /// ends in "?", forceQuery()). Never refused.
  LINKPEEL_URLTEXT_API void setRawQuery(std::string_view query);
  /// Sets the query to the pairs of params as encodeQuery writes them, in
  /// their order; no pairs remove the query. Never refused.
  LINKPEEL_URLTEXT_API void setQuery(const QueryParams& params);
  /// Removes the query and its "?". Never refused.
  LINKPEEL_URLTEXT_API void removeQuery();
  /// Sets the decoded fragment, which serializeURL encodes; "" removes it.
  /// Never refused.
  LINKPEEL_URLTEXT_API void setFragment(std::string_view fragment);

  // The segments of the path, as writtenSegments (written_segments.h)
  // gives them: the text after each "/" of the written path, escapes kept.
  // A segment is given decoded and written escaped, with a "/" in it as
  // "%2F", so that it stays one segment; the other segments keep their
  // escapes as written. Each is refused as setEscapedPath is, and when the
  // segment asked for is not there (the path has no segment N).

  /// Adds segment after the last one: "/a" becomes "/a/b" for "b", and ""
  /// becomes "/b". A path that ends in "/", whose last segment is empty,
  /// has that segment filled instead, as a name is added to a directory:
  /// "/a/" and "/" become "/a/b" and "/b".
  LINKPEEL_URLTEXT_API Status<URLEditError> pushSegment(
      std::string_view segment);
  /// Removes the last segment and the "/" before it: "/a/b" becomes "/a",
  /// "/a/" becomes "/a", and "/a" and "/" become "". Refused when there is
  /// no segment.
  LINKPEEL_URLTEXT_API Status<URLEditError> popSegment();
  /// Inserts segment so that it becomes segment index: before the segment
  /// there, or after the last one when index is their number.
  LINKPEEL_URLTEXT_API Status<URLEditError> insertSegment(
      std::size_t index, std::string_view segment);
  /// Replaces segment index by segment.
  LINKPEEL_URLTEXT_API Status<URLEditError> replaceSegment(
      std::size_t index, std::string_view segment);
  /// Removes segment index and the "/" before it.
  LINKPEEL_URLTEXT_API Status<URLEditError> eraseSegment(std::size_t index);

  /// Brings the record to its normal form by RFC 3986 sections 6.2.2 and
  /// 6.2.3, so that equivalent URLs serialise alike: the host in lower case
  /// (but for the zone identifier of an IP literal; the scheme always is),
  /// escapes in upper-case hex and those of unreserved bytes (letters,
  /// digits, "-", ".", "_", "~") decoded in the written path, query and
  /// opaque part (a query or opaque part holding a "%" that begins no
  /// escape only has its escapes' case changed), the dot segments of a path
  /// that begins with "/" removed (a relative path keeps them: they say where
  /// it leads), an empty port and the default port of http and ws (80), https
  /// and wss (443) and ftp (21) dropped from a host that has a name (and no
  /// other ":" outside brackets, which would begin a port), and an empty path
  /// of an http or https URL with an authority written "/". The other escapes
  /// of the path are kept, "%2F" inside its segment. The tool never normalises
  /// what it prints.
  ///
  ///   auto url = parseURLText("HTTP://Ann@Example.COM:80/a/./%7e/../%c3%a9");
  ///   url->normalize();
  ///   serializeURL(*url);  // "http://Ann@example.com/a/%C3%A9"
  LINKPEEL_URLTEXT_API void normalize();

 private:
  friend class internal::URLRecordBuilder;
  friend struct internal::RecordAccess;
  friend class internal::URLRecordEditor;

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

/// Whether a and b name the same resource once both are normalised
/// (URLRecord::normalize): serializeURL gives the same text for both
/// normal forms. "ftp://H/x" and "ftp://h/x" are equivalent, and so are
/// "http://h" and "http://h:80/"; neither pair is ==. Equal records are
/// equivalent, but where one keeps a written path that serializeURL does
/// not write as it stands, which == does not see and normalize keeps:
/// "http://h/a%2Fb c" == "http://h/a/b%20c", yet the first's normal form
/// keeps its "%2F" ("http://h/a%2Fb%20c"), and the two are not equivalent.
LINKPEEL_URLTEXT_API bool equivalent(const URLRecord& a, const URLRecord& b);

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
