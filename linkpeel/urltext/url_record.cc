// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/url_record.h"

#include <cstdint>
#include <cstring>

#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/record_builder.h"
#include "linkpeel/urltext/internal/scan.h"

namespace linkpeel::urltext {

std::string_view URLRecordBuilder::keepWhole(std::string_view text) {
  whole_ = record_.text_.extend(text.size() + kPadding);
  internal::copyToPadded(whole_, text);
  record_.text_.commit(text.size());
  wholeSize_ = text.size();
  return {whole_, wholeSize_};
}

URLRecord::Span URLRecordBuilder::append(std::string_view text) {
  URLRecord::Span span{record_.text_.size(), text.size()};
  record_.text_.append(text);
  return span;
}

URLRecord::Span URLRecordBuilder::appendDecoded(CodedPart part) {
  URLRecord::Span span{record_.text_.size(), part.decodedSize()};
  char* out = record_.text_.extend(span.size + kPadding);
  if (whole_) {
    // Parts come from the padded copy, and the parser left room.
    internal::writeDecodedPadded(out, part.written);
  } else {
    internal::writeDecoded(out, part.written);
  }
  record_.text_.commit(span.size);
  return span;
}

void URLRecordBuilder::pathDecodedInPlace(CodedPart path) {
  const std::uintptr_t at =
      reinterpret_cast<std::uintptr_t>(path.written.data()) -
      reinterpret_cast<std::uintptr_t>(whole_);
  if (path.escapes == 0 || !whole_ || at > wholeSize_ ||
      path.written.size() > wholeSize_ - at) {
    record_.path_ = decode(path);
    return;
  }
  internal::decodeInPlace(whole_ + at, path.written.size());
  record_.path_ = {static_cast<std::size_t>(at), path.decodedSize()};
}

void URLRecordBuilder::scheme(std::string_view written) {
  if (whole_ && written.data() == whole_) {
    internal::lowerCaseInPadded(whole_, written.size());
    record_.scheme_ = {0, written.size()};
    return;
  }
  URLRecord::Span span{record_.text_.size(), written.size()};
  char* out = record_.text_.extend(written.size());
  for (char c : written) {
    *out++ = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  record_.text_.commit(written.size());
  record_.scheme_ = span;
}

void URLRecordBuilder::user(CodedPart userName, CodedPart password,
                            bool passwordSet) {
  record_.hasUser_ = true;
  record_.userName_ = decode(userName);
  record_.password_ = decode(password);
  record_.passwordSet_ = passwordSet;
}

std::optional<URLUserInfo> URLRecord::user() const {
  if (!hasUser_) return std::nullopt;
  return URLUserInfo{field(userName_), field(password_), passwordSet_};
}

URLParts URLRecord::parts() const {
  return {scheme(),  opaque(),     user(),     host(),    path(),
          rawPath(), forceQuery(), rawQuery(), fragment()};
}

URLRecord URLRecord::fromParts(const URLParts& parts) {
  std::size_t size = parts.scheme.size() + parts.opaque.size() +
                     parts.host.size() + parts.path.size() +
                     parts.rawPath.size() + parts.rawQuery.size() +
                     parts.fragment.size();
  if (parts.user)
    size += parts.user->userName.size() + parts.user->password.size();
  URLRecord record;
  URLRecordBuilder builder(record, size);
  // Copied as given: no lower-casing, no decoding.
  builder.schemeAsGiven(parts.scheme);
  builder.opaque(parts.opaque);
  builder.host({parts.host});
  builder.path({parts.path});
  builder.rawPath(parts.rawPath);
  builder.forceQuery(parts.forceQuery);
  builder.rawQuery(parts.rawQuery);
  builder.fragment({parts.fragment});
  if (parts.user) {
    builder.user({parts.user->userName}, {parts.user->password},
                 parts.user->passwordSet);
  }
  return record;
}

}  // namespace linkpeel::urltext
