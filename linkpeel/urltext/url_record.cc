// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/url_record.h"

#include "linkpeel/urltext/internal/host_syntax.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/record_builder.h"

namespace linkpeel::urltext {

namespace internal {

URLRecord::Span URLRecordBuilder::copy(std::string_view text) {
  URLRecord::Span span{record_.text_.size(), text.size()};
  record_.text_.append(text);
  return span;
}

URLRecord::Span URLRecordBuilder::decode(CodedPart part) {
  if (part.escapes == 0) return copy(part.written);
  URLRecord::Span span{record_.text_.size(), part.decodedSize()};
  writeDecoded(record_.text_.extend(span.size), part.written);
  record_.text_.commit(span.size);
  return span;
}

void URLRecordBuilder::scheme(std::string_view written) {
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

}  // namespace internal

// The buffer moves with its spans; the source keeps an empty buffer, so its
// spans must go too.
void URLRecord::takeFieldsFrom(URLRecord& other) {
  scheme_ = other.scheme_;
  opaque_ = other.opaque_;
  userName_ = other.userName_;
  password_ = other.password_;
  host_ = other.host_;
  path_ = other.path_;
  rawPath_ = other.rawPath_;
  rawQuery_ = other.rawQuery_;
  fragment_ = other.fragment_;
  hasUser_ = other.hasUser_;
  passwordSet_ = other.passwordSet_;
  forceQuery_ = other.forceQuery_;
  pathWriting_ = other.pathWriting_;
  other.scheme_ = other.opaque_ = other.userName_ = other.password_ =
      other.host_ = other.path_ = other.rawPath_ = other.rawQuery_ =
          other.fragment_ = Span{};
  other.hasUser_ = other.passwordSet_ = other.forceQuery_ = false;
  other.pathWriting_ = internal::PathWriting::kUnknown;
}

URLRecord::URLRecord(URLRecord&& other) noexcept
    : text_(std::move(other.text_)) {
  takeFieldsFrom(other);
}

URLRecord& URLRecord::operator=(URLRecord&& other) noexcept {
  if (this != &other) {
    text_ = std::move(other.text_);
    takeFieldsFrom(other);
  }
  return *this;
}

std::optional<URLUserInfo> URLRecord::user() const& {
  if (!hasUser_) return std::nullopt;
  return URLUserInfo{field(userName_), field(password_), passwordSet_};
}

std::string_view URLRecord::hostname() const& {
  return internal::layoutOfHost(host()).name;
}

std::string_view URLRecord::port() const& {
  std::string_view port = internal::layoutOfHost(host()).port;
  if (!port.empty() && port[0] == ':') port.remove_prefix(1);
  return port;
}

}  // namespace linkpeel::urltext
