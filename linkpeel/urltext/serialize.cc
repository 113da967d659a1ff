// SPDX-License-Identifier: MIT
// serializeURL: the record written back front to back into one buffer; each
// component is encoded in one pass, straight into it.
#include "linkpeel/urltext/serialize.h"

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/reference_rules.h"
#include "linkpeel/urltext/record_builder.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

// The written path is kept while it still says exactly what path() holds:
// that keeps the letter case of its escapes and escapes of literal bytes.
bool keepsRawPath(const URLRecord& record) {
  const string_view raw = record.rawPath();
  return !raw.empty() &&
         internal::allHaveClass(raw, internal::kAllowedInEncodedPath) &&
         internal::decodesTo(raw, record.path());
}

// How the path is written: one of the two texts as it stands, or path()
// encoded afresh. Both share their "/" and ":" bytes with what is written,
// since neither byte is ever escaped in a path.
struct PathForm {
  string_view text;
  bool encode;
};

PathForm pathForm(const URLRecord& record) {
  // The parser has usually found out already.
  switch (internal::RecordAccess::pathWriting(record)) {
    case internal::PathWriting::kPath:
      return {record.path(), false};
    case internal::PathWriting::kRawPath:
      return {record.rawPath(), false};
    case internal::PathWriting::kUnknown:
      break;
  }
  if (keepsRawPath(record)) return {record.rawPath(), false};
  if (record.path() == "*") return {record.path(), false};
  return {record.path(), true};
}

void appendPathText(std::string& out, string_view text, bool encode) {
  if (encode) {
    appendPercentEncoded(out, text, Mode::kPath);
  } else {
    out.append(text);
  }
}

void appendPath(std::string& out, const URLRecord& record, bool atStart) {
  const PathForm form = pathForm(record);
  const string_view text = form.text;
  if (!text.empty() && text[0] != '/' && !record.host().empty()) out += '/';
  // With nothing before it, the path must not read back as a scheme or an
  // authority.
  if (atStart && internal::colonInFirstSegment(text)) out += "./";
  if (atStart && internal::beginsAuthority(text, false)) {
    out += "/%2F";
    appendPathText(out, text.substr(2), form.encode);
    return;
  }
  appendPathText(out, text, form.encode);
}

// A zone identifier may hold bytes 0x80 to 0xFF as written but refuses
// their escapes, so in the zone those bytes are written as they are; every
// other byte of the host is encoded in host mode.
void appendHost(std::string& out, string_view host) {
  const std::size_t close =
      host.empty() || host[0] != '[' ? string_view::npos : host.rfind(']');
  const std::size_t zone = close == string_view::npos
                               ? string_view::npos
                               : host.substr(0, close).find('%');
  if (zone == string_view::npos) {
    appendPercentEncoded(out, host, Mode::kHost);
    return;
  }
  appendPercentEncoded(out, host.substr(0, zone), Mode::kHost);
  const string_view identifier = host.substr(zone, close - zone);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= identifier.size(); ++i) {
    if (i < identifier.size() &&
        static_cast<unsigned char>(identifier[i]) < 0x80) {
      continue;
    }
    appendPercentEncoded(out, identifier.substr(start, i - start), Mode::kHost);
    if (i < identifier.size()) out += identifier[i];
    start = i + 1;
  }
  appendPercentEncoded(out, host.substr(close), Mode::kHost);
}

void appendUserInfo(std::string& out, const URLUserInfo& user) {
  appendPercentEncoded(out, user.userName, Mode::kUserInfo);
  if (user.passwordSet) {
    out += ':';
    appendPercentEncoded(out, user.password, Mode::kUserInfo);
  }
  out += '@';
}

std::size_t sizeWithoutEscapes(const URLRecord& record) {
  const auto user = record.user();
  std::size_t size = record.scheme().size() + record.opaque().size() +
                     record.host().size() + record.path().size() +
                     record.rawPath().size() + record.rawQuery().size() +
                     record.fragment().size() + 8;
  if (user) size += user->userName.size() + user->password.size() + 2;
  return size;
}

}  // namespace

CodedText escapedPath(const URLRecord& record) {
  const PathForm form = pathForm(record);
  if (!form.encode) return CodedText::borrowed(form.text);
  return internal::encodeView(form.text, Mode::kPath);
}

void appendSerializedURL(std::string& out, const URLRecord& record) {
  if (const auto text = internal::RecordAccess::serialized(record)) {
    out.append(*text);
    return;
  }
  const std::size_t start = out.size();
  out.reserve(start + sizeWithoutEscapes(record));
  if (!record.scheme().empty()) {
    out.append(record.scheme());
    out += ':';
  }
  if (!record.opaque().empty()) {
    out.append(record.opaque());
  } else {
    const auto user = record.user();
    if (!record.scheme().empty() || !record.host().empty() || user) {
      if (!record.host().empty() || !record.path().empty() || user) out += "//";
      if (user) appendUserInfo(out, *user);
      appendHost(out, record.host());
    }
    appendPath(out, record, out.size() == start);
  }
  if (record.forceQuery() || !record.rawQuery().empty()) {
    out += '?';
    out.append(record.rawQuery());
  }
  if (!record.fragment().empty()) {
    out += '#';
    appendPercentEncoded(out, record.fragment(), Mode::kFragment);
  }
}

std::string serializeURL(const URLRecord& record) {
  if (const auto text = internal::RecordAccess::serialized(record)) {
    return std::string(*text);
  }
  std::string out;
  appendSerializedURL(out, record);
  return out;
}

}  // namespace linkpeel::urltext
