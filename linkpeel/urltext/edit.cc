// SPDX-License-Identifier: MIT
// The setters of URLRecord. Each checks the part it changes by the rules of
// fromParts (part_checks.h), then the rules that tie the parts together,
// and only then changes the record, so that a refusal changes nothing. The
// parts left as they were passed their checks when the record was made.
// The record is edited where it stands (URLRecordEditor,
// internal/parser_interface.h).
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/host_syntax.h"
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/part_checks.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/written_path.h"
#include "linkpeel/urltext/query.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

namespace internal {

// A lone "*" that no longer stands alone, or now does, is kept as fromParts
// keeps it.
URLRecordEditor::~URLRecordEditor() {
  fields_.textIsSerialized = false;
  const URLRecord& r = record_;
  if (r.rawPath() == "*" && r.scheme().empty() && !fields_.hasUser &&
      r.host().empty() && !fields_.forceQuery && r.rawQuery().empty()) {
    fields_.rawPath = {};
    if (fields_.pathWriting == PathWriting::kRawPath) {
      fields_.pathWriting = PathWriting::kUnknown;
    }
  }
}

bool URLRecordEditor::holds(std::string_view text) const {
  const auto at = reinterpret_cast<std::uintptr_t>(text.data());
  const auto start = reinterpret_cast<std::uintptr_t>(record_.text_.data());
  return !text.empty() && at >= start && at - start < record_.text_.capacity();
}

void URLRecordEditor::copy(Span Fields::*span, std::string_view text) {
  if (holds(text)) {
    const std::string own(text);
    copy(span, own);
    return;
  }
  // Text no longer than what the part holds is written over it, as no
  // other part holds those bytes: but the path and the written path, which
  // the parser may give the same bytes.
  Span& held = fields_.*span;
  if (text.size() <= held.size && span != &Fields::path &&
      span != &Fields::rawPath) {
    if (!text.empty()) {
      std::memcpy(record_.text_.writable() + held.offset, text.data(),
                  text.size());
    }
    held.size = text.size();
    return;
  }
  char* out = room(text.size());
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  commit(span, text.size());
}

void URLRecordEditor::copyLowerCase(Span Fields::*span, std::string_view text) {
  if (holds(text)) {
    const std::string own(text);
    copyLowerCase(span, own);
    return;
  }
  char* out = room(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  commit(span, text.size());
}

void URLRecordEditor::decode(Span Fields::*span, CodedPart part) {
  if (holds(part.written)) {
    const std::string own(part.written);
    decode(span, {own, part.escapes});
    return;
  }
  writeDecoded(room(part.decodedSize()), part.written);
  commit(span, part.decodedSize());
}

void URLRecordEditor::writtenPath(std::string_view written,
                                  const WrittenPathForm& form) {
  // A valid written path is written back as it stands; the canonical
  // encoding of the path is not kept beside it, as parsing keeps none.
  if (form.canonical) {
    fields_.rawPath = {};
  } else {
    copy(&Fields::rawPath, written);
  }
  decode(&Fields::path, {written, form.escapes});
  fields_.pathWriting = !form.canonical     ? PathWriting::kRawPath
                        : form.escapes == 0 ? PathWriting::kPath
                                            : PathWriting::kUnknown;
}

std::size_t URLRecordEditor::heldBytes() const {
  const Fields& f = fields_;
  return f.scheme.size + f.opaque.size + f.userName.size + f.password.size +
         f.host.size + f.path.size + f.rawPath.size + f.rawQuery.size +
         f.fragment.size;
}

// Room for n more bytes at the end of the buffer.
char* URLRecordEditor::room(std::size_t n) {
  FixedText& text = record_.text_;
  if (text.size() + n > text.capacity() && 2 * heldBytes() < text.size()) {
    compact(n);
  }
  return text.extend(n);
}

void URLRecordEditor::commit(Span Fields::*span, std::size_t n) {
  fields_.*span = {record_.text_.size(), n};
  record_.text_.commit(n);
}

void URLRecordEditor::compact(std::size_t n) {
  FixedText fresh;
  fresh.reserve(heldBytes() + n);
  for (Span* span : {&fields_.scheme, &fields_.opaque, &fields_.userName,
                     &fields_.password, &fields_.host, &fields_.path,
                     &fields_.rawPath, &fields_.rawQuery, &fields_.fragment}) {
    const std::size_t offset = fresh.size();
    fresh.append(record_.field(*span));
    *span = {offset, span->size};
  }
  record_.text_ = std::move(fresh);
}

}  // namespace internal

namespace {

using internal::CodedPart;
using internal::PathWriting;
using internal::URLRecordEditor;
using std::string_view;

URLEditError refusal(string_view action, string_view part,
                     std::optional<string_view> value, URLInnerError inner) {
  URLEditError error{action, part, std::nullopt, std::move(inner)};
  if (value) error.value.emplace(*value);
  return error;
}

// The host without its port text.
string_view withoutPort(string_view host) {
  return host.substr(0, host.size() - internal::layoutOfHost(host).port.size());
}

// A query as written, with what would end it or make it unreadable ("#",
// control bytes) escaped.
internal::WrittenText writtenQuery(string_view query) {
  const auto stays = [](char c) {
    return c != '#' && !base::isASCIIControl(c);
  };
  std::size_t toEscape = 0;
  for (char c : query) toEscape += !stays(c);
  if (toEscape == 0) return internal::WrittenText::borrowed(query);
  std::string out;
  out.reserve(query.size() + 2 * toEscape);
  for (char c : query) {
    if (stays(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += base::kUpperHexDigits[byte >> 4];
    out += base::kUpperHexDigits[byte & 15];
  }
  return internal::WrittenText::owned(std::move(out));
}

// What the rules that tie the parts together look at, as a record would
// have them after an edit.
struct RecordShape {
  bool scheme, opaque, user, host;
  // The path as the check of where it stands reads it: the written path
  // when one is kept, otherwise the decoded one, which shows its "/" and
  // ":" alike.
  std::string_view path;

  explicit RecordShape(const URLRecord& r)
      : scheme(!r.scheme().empty()),
        opaque(!r.opaque().empty()),
        user(internal::RecordAccess::hasUser(r)),
        host(!r.host().empty()),
        path(r.rawPath().empty() ? r.path() : r.rawPath()) {}

  // As fromParts applies them: an opaque part stands alone after its
  // scheme, and the path where it stands reads back as a path.
  std::optional<URLInnerError> fault() const {
    if (opaque) {
      if (!scheme) return URLInnerError{URLErrorKind::kOpaqueWithoutScheme, {}};
      if (user || host || !path.empty()) {
        return URLInnerError{URLErrorKind::kOpaqueWithAuthority, {}};
      }
    }
    // After a scheme or an authority, the common case, a path that is
    // empty or begins with "/" stands.
    const bool after = scheme || user || host;
    if (after && (path.empty() || path[0] == '/')) return std::nullopt;
    auto place = internal::checkPathPlace(path, after);
    if (!place.ok()) return std::move(place).error();
    return std::nullopt;
  }
};

}  // namespace

Status<URLEditError> URLRecord::setScheme(std::string_view scheme) {
  if (auto s = internal::checkScheme(scheme); !s.ok()) {
    return refusal("set", "scheme", scheme, std::move(s).error());
  }
  RecordShape shape(*this);
  shape.scheme = !scheme.empty();
  if (auto fault = shape.fault()) {
    return refusal("set", "scheme", scheme, std::move(*fault));
  }
  URLRecordEditor(*this).copyLowerCase(&Fields::scheme, scheme);
  return okStatus();
}

Status<URLEditError> URLRecord::setUserName(std::string_view userName) {
  // Only an authority that was not there may not stand.
  if (!fields_.hasUser) {
    RecordShape shape(*this);
    shape.user = true;
    if (auto fault = shape.fault()) {
      return refusal("set", "userName", userName, std::move(*fault));
    }
  }
  URLRecordEditor edit(*this);
  edit.copy(&Fields::userName, userName);
  edit.fields().hasUser = true;
  return okStatus();
}

Status<URLEditError> URLRecord::setPassword(std::string_view password) {
  if (!fields_.hasUser) {
    RecordShape shape(*this);
    shape.user = true;
    if (auto fault = shape.fault()) {
      return refusal("set", "password", password, std::move(*fault));
    }
  }
  URLRecordEditor edit(*this);
  edit.copy(&Fields::password, password);
  edit.fields().hasUser = true;
  edit.fields().passwordSet = true;
  return okStatus();
}

void URLRecord::removePassword() {
  if (!fields_.hasUser) return;
  URLRecordEditor edit(*this);
  edit.fields().password = {};
  edit.fields().passwordSet = false;
}

Status<URLEditError> URLRecord::removeUser() {
  if (!fields_.hasUser) return okStatus();
  RecordShape shape(*this);
  shape.user = false;
  if (auto fault = shape.fault()) {
    return refusal("remove", "user", std::nullopt, std::move(*fault));
  }
  URLRecordEditor edit(*this);
  edit.fields().hasUser = false;
  edit.fields().passwordSet = false;
  edit.fields().userName = {};
  edit.fields().password = {};
  return okStatus();
}

Status<URLEditError> URLRecord::setHost(std::string_view host) {
  if (auto s = internal::checkHost(host); !s.ok()) {
    return refusal("set", "host", host, std::move(s).error());
  }
  RecordShape shape(*this);
  shape.host = !host.empty();
  if (auto fault = shape.fault()) {
    return refusal("set", "host", host, std::move(*fault));
  }
  URLRecordEditor(*this).copy(&Fields::host, host);
  return okStatus();
}

Status<URLEditError> URLRecord::setPort(std::uint16_t port) {
  char digits[5];
  const auto end = std::to_chars(digits, digits + sizeof digits, port).ptr;
  const string_view number(digits, static_cast<std::size_t>(end - digits));
  RecordShape shape(*this);
  shape.host = true;
  if (auto fault = shape.fault()) {
    return refusal("set", "port", number, std::move(*fault));
  }
  // A host that passed its checks, with its port text replaced by digits,
  // passes them again.
  const string_view name = withoutPort(this->host());
  char inPlace[256];
  std::string onHeap;
  char* out = inPlace;
  if (name.size() + 1 + number.size() > sizeof inPlace) {
    onHeap.resize(name.size() + 1 + number.size());
    out = onHeap.data();
  }
  if (!name.empty()) std::memcpy(out, name.data(), name.size());
  out[name.size()] = ':';
  std::memcpy(out + name.size() + 1, number.data(), number.size());
  URLRecordEditor(*this).copy(&Fields::host,
                              {out, name.size() + 1 + number.size()});
  return okStatus();
}

Status<URLEditError> URLRecord::removePort() {
  const internal::HostLayout layout = internal::layoutOfHost(this->host());
  if (layout.port.empty()) return okStatus();
  // Without brackets, a ":" left in the name would begin another port.
  if (!layout.bracketed && layout.name.find(':') != string_view::npos) {
    return refusal("remove", "port", std::nullopt,
                   {URLErrorKind::kBadHostCharacter, ":"});
  }
  const string_view host = withoutPort(this->host());
  RecordShape shape(*this);
  shape.host = !host.empty();
  if (auto fault = shape.fault()) {
    return refusal("remove", "port", std::nullopt, std::move(*fault));
  }
  // What is left is the start of the host as it stands.
  URLRecordEditor edit(*this);
  edit.fields().host.size = host.size();
  return okStatus();
}

Status<URLEditError> URLRecord::setPath(std::string_view path) {
  RecordShape shape(*this);
  shape.path = path;
  if (auto fault = shape.fault()) {
    return refusal("set", "path", path, std::move(*fault));
  }
  // Read before the copy, which may move the buffer path is a view of.
  const PathWriting writing = internal::countPathSpecials(path) == 0
                                  ? PathWriting::kPath
                                  : PathWriting::kUnknown;
  URLRecordEditor edit(*this);
  edit.copy(&Fields::path, path);
  edit.fields().rawPath = {};
  edit.fields().pathWriting = writing;
  return okStatus();
}

Status<URLEditError> URLRecord::setEscapedPath(std::string_view path) {
  internal::WrittenPathForm form;
  auto valid = internal::validWrittenPath(path, form);
  if (!valid.ok()) {
    return refusal("set", "escapedPath", path, std::move(valid).error());
  }
  string_view written = valid->view();
  RecordShape shape(*this);
  shape.path = written;
  if (auto fault = shape.fault()) {
    return refusal("set", "escapedPath", path, std::move(*fault));
  }
  URLRecordEditor edit(*this);
  // It is copied twice, as the written path and decoded: a view of this
  // record would move with the first copy.
  std::string own;
  if (edit.holds(written)) {
    own = written;
    written = own;
  }
  edit.writtenPath(written, form);
  return okStatus();
}

void URLRecord::setRawQuery(std::string_view query) {
  const internal::WrittenText written = writtenQuery(query);
  const bool empty = query.empty();
  URLRecordEditor edit(*this);
  edit.copy(&Fields::rawQuery, written.view());
  edit.fields().forceQuery = empty;
}

void URLRecord::setQuery(const QueryParams& params) {
  if (params.empty()) {
    removeQuery();
    return;
  }
  // What encodeQuery writes holds neither "#" nor control bytes.
  const std::string query = encodeQuery(params);
  URLRecordEditor edit(*this);
  edit.copy(&Fields::rawQuery, query);
  edit.fields().forceQuery = false;
}

void URLRecord::removeQuery() {
  URLRecordEditor edit(*this);
  edit.fields().rawQuery = {};
  edit.fields().forceQuery = false;
}

void URLRecord::setFragment(std::string_view fragment) {
  URLRecordEditor(*this).copy(&Fields::fragment, fragment);
}

}  // namespace linkpeel::urltext
