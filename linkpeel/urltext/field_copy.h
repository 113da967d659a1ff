// SPDX-License-Identifier: MIT
// FieldCopy: what the accessors of a temporary record, and CodedText::view()
// of a temporary CodedText, give instead of a view.
#ifndef LINKPEEL_URLTEXT_FIELD_COPY_H_
#define LINKPEEL_URLTEXT_FIELD_COPY_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <string>
#include <string_view>
#include <utility>

namespace linkpeel::urltext {

/// A copy of text that dies at the end of the statement: a field of a
/// temporary record, the text of a temporary CodedText. It converts to a
/// std::string, and to nothing that could point into the temporary: taking
/// a std::string_view of it does not compile.
///
///   std::string path(parseURLText(t).value().path());     // a copy
///   std::string_view p = parseURLText(t).value().path();  // refused
class FieldCopy {
 public:
  /// A copy of text.
  explicit FieldCopy(std::string_view text) : text_(text) {}
  /// The text, moved out.
  operator std::string() && { return std::move(text_); }
  /// The text, copied.
  operator std::string() const& { return text_; }

 private:
  std::string text_;
};

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_FIELD_COPY_H_
