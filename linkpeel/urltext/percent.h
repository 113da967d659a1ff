// SPDX-License-Identifier: MIT
// Percent-encoding and percent-decoding of URL components, by component mode.
//
//   percentEncode("a b/c", Mode::kPath).view()      == "a%20b/c"
//   percentDecode("a%2Fb", Mode::kPath).value().view() == "a/b"
//
// Both return their input unchanged, without copying, when nothing has to
// change; otherwise they size their output exactly once.
#ifndef LINKPEEL_URLTEXT_PERCENT_H_
#define LINKPEEL_URLTEXT_PERCENT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "linkpeel/urltext/result.h"
#include "linkpeel/urltext/url_error.h"

namespace linkpeel::urltext {

// The component a byte belongs to decides whether it must be escaped.
// kHost and kZone (the zone identifier of a bracketed IPv6 literal) share one
// byte class but validate escapes differently when decoding.
enum class Mode { kPath, kHost, kZone, kUserInfo, kFragment };

// Whether byte has to be percent-encoded in a component of this mode.
bool mustEncode(unsigned char byte, Mode mode);

// Text that is either a view of the caller's input, returned unchanged, or a
// string of its own. A borrowed view is valid as long as that input is.
class CodedText {
 public:
  static CodedText borrowed(std::string_view text) { return CodedText(text); }
  static CodedText owned(std::string text) {
    return CodedText(std::move(text));
  }

  std::string_view view() const { return isOwned_ ? owned_ : borrowed_; }
  // Whether the text differs from the input (and so is owned).
  bool changed() const { return isOwned_; }
  std::string str() const { return std::string(view()); }

 private:
  explicit CodedText(std::string_view text) : borrowed_(text) {}
  explicit CodedText(std::string text)
      : owned_(std::move(text)), isOwned_(true) {}

  std::string owned_;
  std::string_view borrowed_;
  bool isOwned_ = false;
};

// Each byte for which mustEncode is true becomes "%" and two upper-case hex
// digits. Never fails.
CodedText percentEncode(std::string_view text, Mode mode);

// Appends the percent-encoded form of text to out.
void appendPercentEncoded(std::string& out, std::string_view text, Mode mode);

// Replaces every "%" and two hex digits by the byte they stand for; "+"
// stays "+". Fails with a bad-escape error for a broken or (in host and zone
// mode) forbidden escape, and in host and zone mode with a bad-host-character
// error for an ASCII byte that a host may not hold as written.
Result<CodedText, URLInnerError> percentDecode(std::string_view text,
                                               Mode mode);

}  // namespace linkpeel::urltext

#endif  // LINKPEEL_URLTEXT_PERCENT_H_
