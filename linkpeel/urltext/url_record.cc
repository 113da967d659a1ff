// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/url_record.h"

#include <cstdint>
#include <cstring>

#include "linkpeel/urltext/internal/host_syntax.h"
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {

namespace internal {

// Sets whole_, which later calls test to choose work in place over appending. The padding is room
// for copying past the end of the text; commit counts only the text itself. whole_ and the
// returned view hold only while the buffer stays where it is.
std::string_view URLRecordBuilder::keepWhole(std::string_view text) {
  whole_ = record_.text_.extend(text.size() + kPadding);
  internal::copyToPadded(whole_, text);
  record_.text_.commit(text.size());
  wholeSize_ = text.size();
  return {whole_, wholeSize_};
}

// Asks for a fixed room whatever the size, so text must fit in kShortScanBytes.
std::string_view URLRecordBuilder::keepWholeShort(std::string_view text) {
  whole_ = record_.text_.extend(internal::kShortScanBytes);
  internal::copyShortToPadded(whole_, text);
  record_.text_.commit(text.size());
  wholeSize_ = text.size();
  return {whole_, wholeSize_};
}

URLRecord::Span URLRecordBuilder::append(std::string_view text) {
  // The offset is taken before appending: with 10 bytes held, adding 3 gives {10, 3}.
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
    // Without a kept copy nothing promises padding after the written part.
    internal::writeDecoded(out, part.written);
  }
  record_.text_.commit(span.size);
  return span;
}

void URLRecordBuilder::pathDecodedInPlace(CodedPart path) {
  // Subtracted as integers because path may lie outside the copy; an address before whole_ wraps
  // round to a huge value and fails the range test below.
  const std::uintptr_t at =
      reinterpret_cast<std::uintptr_t>(path.written.data()) -
      reinterpret_cast<std::uintptr_t>(whole_);
  if (path.escapes == 0 || !whole_ || at > wholeSize_ ||
      path.written.size() > wholeSize_ - at) {
    record_.fields_.path = decode(path);
    return;
  }
  // Decoding never lengthens text, so it fits over itself: "/a%2Fb" takes 6 bytes, "/a/b" 4. The
  // written form is lost here, so a raw path still needed must be kept elsewhere first.
  internal::decodeInPlace(whole_ + at, path.written.size());
  record_.fields_.path = {static_cast<std::size_t>(at), path.decodedSize()};
}

void URLRecordBuilder::scheme(std::string_view written) {
  if (whole_ && written.data() == whole_) {
    internal::lowerCaseInPadded(whole_, written.size());
    // Offset 0 holds only if the kept copy is the first text in the buffer.
    record_.fields_.scheme = {0, written.size()};
    return;
  }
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
  // Set even when both parts are empty, so that a bare "@" still counts as user information.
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

URLParts URLRecord::parts() const& {
  // The order must follow the declaration of URLParts: most members are views, so two swapped ones
  // would still compile.
  return {scheme(),  opaque(),     user(),     host(),    path(),
          rawPath(), forceQuery(), rawQuery(), fragment()};
}

std::string_view URLRecord::hostname() const& {
  return internal::layoutOfHost(host()).name;
}

Result<std::optional<std::uint16_t>, URLInnerError> URLRecord::portNumber()
    const {
  const std::string_view digits = port();
  if (digits.empty()) return std::optional<std::uint16_t>();
  std::uint32_t value = 0;
  for (char c : digits) {
    // value is at most 65535 before this step, so the result is at most 655359 and fits 32 bits.
    // Leading zeros add nothing: "0080" gives 80.
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Past the range, stop before the value could overflow.
    if (value > 65535) {
      // Takes the port from the layout again, as port() has dropped the ":" that the message
      // shows.
      return URLInnerError{URLErrorKind::kBadPort,
                           std::string(internal::layoutOfHost(host()).port)};
    }
  }
  return std::optional<std::uint16_t>(static_cast<std::uint16_t>(value));
}

Result<std::uint16_t, URLInnerError> URLRecord::portNumberOr(
    std::uint16_t fallback) const {
  auto number = portNumber();
  if (!number.ok()) return std::move(number).error();
  // fallback replaces only a port that is absent or empty; "h:99999" has already returned its
  // error.
  return number->value_or(fallback);
}

std::string_view URLRecord::port() const& {
  std::string_view port = internal::layoutOfHost(host()).port;
  // The layout's port keeps its ":", so "h:21" gives "21" and "h:" gives an empty view, the same
  // as no port.
  if (!port.empty() && port[0] == ':') port.remove_prefix(1);
  return port;
}

}  // namespace linkpeel::urltext
