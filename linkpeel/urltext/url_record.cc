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
  record_.fields_.scheme = span;
}

void URLRecordBuilder::user(CodedPart userName, CodedPart password,
                            bool passwordSet) {
  record_.fields_.hasUser = true;
  record_.fields_.userName = decode(userName);
  record_.fields_.password = decode(password);
  record_.fields_.passwordSet = passwordSet;
}

}  // namespace internal

std::optional<URLUserInfo> URLRecord::user() const& {
  if (!fields_.hasUser) return std::nullopt;
  return URLUserInfo{field(fields_.userName), field(fields_.password),
                     fields_.passwordSet};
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
