// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext (not installed): a path as it is written,
// with its escapes as they stand, which the path edits of URLRecord and its
// normal form work on, so that "%2F" stays inside its segment.
//
// A written path is valid when every "%" begins an escape and every other
// byte is one a kept written path may hold as it stands
// (kAllowedInEncodedPath): serializeURL then writes it as it is, and it decodes
// to its path.
#ifndef LINKPEEL_URLTEXT_INTERNAL_WRITTEN_PATH_H_
#define LINKPEEL_URLTEXT_INTERNAL_WRITTEN_PATH_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "linkpeel/base/result.h"
#include "linkpeel/urltext/internal/kinds.h"

namespace linkpeel::urltext::internal {

// Text that is either a view of what it was made from or a string of its
// own.
class WrittenText {
 public:
  static WrittenText borrowed(std::string_view text) {
    WrittenText out;
    out.borrowed_ = text;
    return out;
  }
  static WrittenText owned(std::string text) {
    WrittenText out;
    out.owned_ = std::move(text);
    out.isOwned_ = true;
    return out;
  }
  std::string_view view() const { return isOwned_ ? owned_ : borrowed_; }
  bool isOwned() const { return isOwned_; }
  // The owned string, moved out; what was borrowed, copied.
  std::string take() && {
    return isOwned_ ? std::move(owned_) : std::string(borrowed_);
  }

 private:
  WrittenText() = default;
  std::string owned_;
  std::string_view borrowed_;
  bool isOwned_ = false;
};

// The written path of a record: its rawPath made valid when it keeps one
// (which decodes to path, and so has only complete escapes); otherwise path
// in path mode's encoding, but "*" alone, which is written as it is.
WrittenText writtenPathOf(std::string_view path, std::string_view rawPath);

// How a valid written path is kept in a record: its escapes, which its
// decoding removes, and whether it is the canonical encoding of that
// decoding (percentEncode in path mode gives it back), which is then not
// kept beside it.
struct WrittenPathForm {
  std::size_t escapes = 0;
  bool canonical = true;
};
WrittenPathForm formOfWrittenPath(std::string_view valid);

// text made valid: its escapes kept, each byte that a valid written path
// may not hold escaped in upper-case hex. Borrows text when it is valid
// already. Fails with the bad-escape error of the first "%" that does not
// begin an escape; otherwise sets form to that of what it gives, found in
// the same pass.
base::Result<WrittenText, URLInnerError> validWrittenPath(
    std::string_view text, WrittenPathForm& form);

// Appends text made valid: each byte a valid written path may not hold,
// and a "%" that begins no escape, escaped in upper-case hex; escapes stay
// as they are written.
void appendValidWrittenPath(std::string& out, std::string_view text);

// Appends segment, decoded, as one segment of a written path: encoded in
// path mode, and "/" as "%2F".
void appendEncodedSegment(std::string& out, std::string_view segment);

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_WRITTEN_PATH_H_
