// SPDX-License-Identifier: MIT
// Percent-encoding and percent-decoding of URL components, by component mode.
//
//   std::string_view text = "a b/c";
//   CodedText encoded = percentEncode(text, Mode::kPath);
//   encoded.view();  // "a%20b/c"
//
//   auto decoded = percentDecode("a%2Fb", Mode::kPath);
//   if (decoded) use(decoded->view());  // "a/b"
//
// Both return their input unchanged, without copying, when nothing has to
// change; otherwise they size their output exactly once. So the result may
// borrow its input, and must not outlive it: both refuse a temporary
// std::string, and CodedText::view() cannot be called on a temporary
// CodedText.
//
// Mode, the component a byte belongs to, comes with this header from
// internal/kinds.h.
#ifndef LINKPEEL_URLTEXT_PERCENT_H_
#define LINKPEEL_URLTEXT_PERCENT_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/internal/kinds.h"
#include "linkpeel/urltext/url_error.h"

namespace linkpeel::urltext {

namespace internal {
// An rvalue std::string, as a forwarding reference deduces it.
template <class S>
concept TemporaryString = !std::is_lvalue_reference_v<S> &&
                          std::same_as<std::remove_cv_t<S>, std::string>;
}  // namespace internal

// Whether byte has to be percent-encoded in a component of this mode.
LINKPEEL_URLTEXT_API bool mustEncode(unsigned char byte, Mode mode);

// Text that is either a view of the caller's input, returned unchanged, or a
// string of its own. A borrowed view is valid as long as that input is; an
// owned one as long as this CodedText lives and is not moved from.
class CodedText {
 public:
  // A view of text, valid as long as text is.
  static CodedText borrowed(std::string_view text
                                LINKPEEL_URLTEXT_LIFETIME_BOUND) {
    return CodedText(text);
  }
  // Owns text; changed() is true.
  static CodedText owned(std::string text) {
    return CodedText(std::move(text));
  }

  // The text: borrowed, or owned by this CodedText.
  std::string_view view() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return isOwned_ ? owned_ : borrowed_;
  }
  // An owned text would die with the temporary.
  std::string_view view() const&& = delete;
  // Whether the text differs from the input (and so is owned).
  bool changed() const { return isOwned_; }

 private:
  explicit CodedText(std::string_view text) : borrowed_(text) {}
  explicit CodedText(std::string text)
      : owned_(std::move(text)), isOwned_(true) {}

  std::string owned_;
  std::string_view borrowed_;
  bool isOwned_ = false;
};

// Each byte for which mustEncode is true becomes "%" and two upper-case hex
// digits. Never fails. Borrows text when nothing needs encoding.
LINKPEEL_URLTEXT_API CodedText
percentEncode(std::string_view text LINKPEEL_URLTEXT_LIFETIME_BOUND, Mode mode);
// The result could borrow a string that dies at the end of the statement.
template <class S>
  requires internal::TemporaryString<S>
CodedText percentEncode(S&& text, Mode mode) = delete;

// Appends the percent-encoded form of text to out.
LINKPEEL_URLTEXT_API void appendPercentEncoded(std::string& out,
                                               std::string_view text,
                                               Mode mode);

// Replaces every "%" and two hex digits by the byte they stand for; "+"
// stays "+". Fails with a bad-escape error for a broken or (in host and zone
// mode) forbidden escape, and in host and zone mode with a bad-host-character
// error for an ASCII byte that a host may not hold as written. Borrows text
// when it holds no escape.
LINKPEEL_URLTEXT_API Result<CodedText, URLInnerError> percentDecode(
    std::string_view text LINKPEEL_URLTEXT_LIFETIME_BOUND, Mode mode);
// The result could borrow a string that dies at the end of the statement.
template <class S>
  requires internal::TemporaryString<S>
Result<CodedText, URLInnerError> percentDecode(S&& text, Mode mode) = delete;

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_PERCENT_H_
