// SPDX-License-Identifier: MIT
// Private to the library's sources: not installed, not interface.
//
// The walk serializeURL and the sink form of appendSerializedURL share: the
// record front to back, into an Out that takes
//   text(view)             text as it stands,
//   byte(c)                one byte,
//   encoded(view, mode)    text to percent-encode in that mode,
//   atStart(n)             whether nothing was written since written() was n,
//   written()              how much was written so far.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SERIALIZE_WALK_H_
#define LINKPEEL_URLTEXT_INTERNAL_SERIALIZE_WALK_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/reference_rules.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext::internal {

using std::string_view;

// The written path is kept while it still says exactly what path() holds:
// that keeps the letter case of its escapes and escapes of literal bytes.
inline bool keepsRawPath(const URLRecord& record) {
  const string_view raw = record.rawPath();
  return !raw.empty() && allHaveClass(raw, kAllowedInEncodedPath) &&
         decodesTo(raw, record.path());
}

// How the path is written: one of the two texts as it stands, or path()
// encoded afresh. Both share their "/" and ":" bytes with what is written,
// since neither byte is ever escaped in a path.
struct PathForm {
  string_view text;
  bool encode;
};

inline PathForm pathForm(const URLRecord& record) {
  // The parser has usually found out already.
  switch (RecordAccess::pathWriting(record)) {
    case PathWriting::kPath:
      return {record.path(), false};
    case PathWriting::kRawPath:
      return {record.rawPath(), false};
    case PathWriting::kUnknown:
      break;
  }
  if (keepsRawPath(record)) return {record.rawPath(), false};
  if (record.path() == "*") return {record.path(), false};
  return {record.path(), true};
}

template <class Out>
void appendPathText(Out& out, string_view text, bool encode) {
  if (encode) {
    out.encoded(text, Mode::kPath);
  } else {
    out.text(text);
  }
}

template <class Out>
void appendPath(Out& out, const URLRecord& record, const PathForm& form,
                bool atStart) {
  const string_view text = form.text;
  if (!text.empty() && text[0] != '/' && !record.host().empty()) out.byte('/');
  // With nothing before it, the path must not read back as a scheme or an
  // authority.
  if (atStart && colonInFirstSegment(text)) out.text("./");
  if (atStart && beginsAuthority(text, false)) {
    out.text("/%2F");
    appendPathText(out, text.substr(2), form.encode);
    return;
  }
  appendPathText(out, text, form.encode);
}

// A zone identifier may hold bytes 0x80 to 0xFF as written but refuses
// their escapes, so in the zone those bytes are written as they are; every
// other byte of the host is encoded in host mode.
template <class Out>
void appendHost(Out& out, string_view host) {
  const std::size_t close =
      host.empty() || host[0] != '[' ? string_view::npos : host.rfind(']');
  const std::size_t zone = close == string_view::npos
                               ? string_view::npos
                               : host.substr(0, close).find('%');
  if (zone == string_view::npos) {
    out.encoded(host, Mode::kHost);
    return;
  }
  out.encoded(host.substr(0, zone), Mode::kHost);
  const string_view identifier = host.substr(zone, close - zone);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= identifier.size(); ++i) {
    if (i < identifier.size() &&
        static_cast<unsigned char>(identifier[i]) < 0x80) {
      continue;
    }
    out.encoded(identifier.substr(start, i - start), Mode::kHost);
    if (i < identifier.size()) out.byte(identifier[i]);
    start = i + 1;
  }
  out.encoded(host.substr(close), Mode::kHost);
}

template <class Out>
void appendUserInfo(Out& out, const URLUserInfo& user) {
  out.encoded(user.userName, Mode::kUserInfo);
  if (user.passwordSet) {
    out.byte(':');
    out.encoded(user.password, Mode::kUserInfo);
  }
  out.byte('@');
}

// The record front to back, for a record whose text is not kept whole;
// writtenPath, when given, is the path, to be written as it stands, of a
// record parsed in place (parseURLTextInPlace).
template <class Out>
void appendRecord(Out& out, const URLRecord& record,
                  std::optional<string_view> writtenPath = std::nullopt) {
  const PathForm path =
      writtenPath ? PathForm{*writtenPath, false} : pathForm(record);
  const std::size_t start = out.written();
  if (!record.scheme().empty()) {
    out.text(record.scheme());
    out.byte(':');
  }
  if (!record.opaque().empty()) {
    out.text(record.opaque());
  } else {
    const auto user = record.user();
    if (!record.scheme().empty() || !record.host().empty() || user) {
      // Either text of the path is empty only when the path is.
      if (!record.host().empty() || !path.text.empty() || user) out.text("//");
      if (user) appendUserInfo(out, *user);
      appendHost(out, record.host());
    }
    appendPath(out, record, path, out.atStart(start));
  }
  if (record.forceQuery() || !record.rawQuery().empty()) {
    out.byte('?');
    out.text(record.rawQuery());
  }
  if (!record.fragment().empty()) {
    out.byte('#');
    out.encoded(record.fragment(), Mode::kFragment);
  }
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SERIALIZE_WALK_H_
