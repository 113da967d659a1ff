// SPDX-License-Identifier: MIT
// Percent-encoding and percent-decoding of URL components, by component mode.
//
//   std::string encoded = percentEncode("a b/c", Mode::kPath);  // "a%20b/c"
//   auto decoded = percentDecode("a%2Fb", Mode::kPath);
//   if (decoded) use(*decoded);  // "a/b"
//
// percentEncode and percentDecode return text of their own: whatever they
// are given, temporaries included, may go away once they return.
//
// percentEncodeView and percentDecodeView borrow instead: they return their
// input unchanged, as a view of it and without copying, when nothing has to
// change, and otherwise size their output exactly once. Their result must
// not outlive their input, so they take only text that is not a temporary
// (a variable, a member, a string literal) and refuse at compile time
// anything that could die at the end of the statement: a temporary string
// of any kind, a view made on the spot, a pointer such as c_str() of a
// temporary. CodedText::view() of a temporary CodedText gives a copy that
// becomes a std::string and no view. What a view argument points to is the
// caller's to keep alive.
//
//   const std::string segment = "a%2Fb";
//   auto view = percentDecodeView(segment, Mode::kPath);  // may borrow
//   percentDecodeView(std::string("a"), Mode::kPath);      // does not compile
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

#include "linkpeel/urltext/field_copy.h"
#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/internal/kinds.h"
#include "linkpeel/urltext/url_error.h"

namespace linkpeel::urltext {

/// Whether byte has to be percent-encoded in a component of this mode.
LINKPEEL_URLTEXT_API bool mustEncode(unsigned char byte, Mode mode);

/// Text that is either a view of the caller's input, returned unchanged, or a
/// string of its own. A borrowed view is valid as long as that input is; an
/// owned one as long as this CodedText lives and is not moved from.
class CodedText {
 public:
  /// A view of text, valid as long as text is.
  static CodedText borrowed(
      std::string_view text LINKPEEL_URLTEXT_LIFETIME_BOUND) {
    return CodedText(text);
  }
  /// Owns text; changed() is true.
  static CodedText owned(std::string text) {
    return CodedText(std::move(text));
  }

  /// The text: borrowed, or owned by this CodedText.
  std::string_view view() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return isOwned_ ? owned_ : borrowed_;
  }
  /// On a temporary, an owned text would die with it at the end of the
  /// statement: a copy instead, which becomes a std::string and nothing
  /// else.
  ///
  ///   std::string path(escapedPath(url).view());     // a copy
  ///   std::string_view p = escapedPath(url).view();  // refused
  FieldCopy view() const&& { return FieldCopy(isOwned_ ? owned_ : borrowed_); }
  /// Whether the text differs from the input (and so is owned).
  bool changed() const { return isOwned_; }

 private:
  explicit CodedText(std::string_view text) : borrowed_(text) {}
  explicit CodedText(std::string text)
      : owned_(std::move(text)), isOwned_(true) {}

  std::string owned_;
  std::string_view borrowed_;
  bool isOwned_ = false;
};

namespace internal {
/// The borrowing forms' work, for text the caller keeps alive.
LINKPEEL_URLTEXT_API CodedText encodeView(std::string_view text, Mode mode);
LINKPEEL_URLTEXT_API Result<CodedText, URLInnerError> decodeView(
    std::string_view text, Mode mode);
}  // namespace internal

/// Each byte for which mustEncode is true becomes "%" and two upper-case hex
/// digits. Never fails.
LINKPEEL_URLTEXT_API std::string percentEncode(std::string_view text,
                                               Mode mode);

/// The same, borrowing text when nothing needs encoding (changed() is then
/// false). Takes a string, view or array that is not a temporary.
template <class S>
requires std::convertible_to<const S&, std::string_view> CodedText
percentEncodeView(const S& text LINKPEEL_URLTEXT_LIFETIME_BOUND, Mode mode) {
  return internal::encodeView(std::string_view(text), mode);
}
/// The result could borrow a temporary that dies at the end of the statement.
template <class S>
CodedText percentEncodeView(const S&& text, Mode mode) = delete;

/// Appends the percent-encoded form of text to out.
LINKPEEL_URLTEXT_API void appendPercentEncoded(std::string& out,
                                               std::string_view text,
                                               Mode mode);

/// Replaces every "%" and two hex digits by the byte they stand for; "+"
/// stays "+". Fails with a bad-escape error for a broken escape ("%", "%4",
/// "%zz"). A host refuses every escape of an ASCII byte but "%25", the
/// percent sign ("a%41" and "a%20" fail, "a%25b" and "%C3%A9" decode); a
/// zone identifier refuses escapes of bytes 0x80 to 0xFF and of ASCII bytes
/// that a host may not hold as written, except "%25" and "%20" (the space).
/// Both fail with a bad-host-character error for an ASCII byte that a host
/// may not hold as written ("a b", "a/b").
LINKPEEL_URLTEXT_API Result<std::string, URLInnerError> percentDecode(
    std::string_view text, Mode mode);

/// The same, borrowing text when it holds no escape (changed() is then
/// false). Takes a string, view or array that is not a temporary.
template <class S>
requires std::convertible_to<const S&, std::string_view>
    Result<CodedText, URLInnerError> percentDecodeView(
        const S& text LINKPEEL_URLTEXT_LIFETIME_BOUND, Mode mode) {
  return internal::decodeView(std::string_view(text), mode);
}
/// The result could borrow a temporary that dies at the end of the statement.
template <class S>
Result<CodedText, URLInnerError> percentDecodeView(const S&& text,
                                                   Mode mode) = delete;

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_PERCENT_H_
