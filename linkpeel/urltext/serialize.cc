// SPDX-License-Identifier: MIT
// serializeURL: the record written back front to back into one buffer; each
// component is encoded in one pass, straight into it.
#include "linkpeel/urltext/serialize.h"

#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/serialize_walk.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

// The record written into a string, sized once and grown as needed.
class StringOut {
 public:
  explicit StringOut(std::string& out) : out_(out) {}
  void text(string_view text) { out_.append(text); }
  void byte(char byte) { out_ += byte; }
  void encoded(string_view text, Mode mode) {
    appendPercentEncoded(out_, text, mode);
  }
  bool atStart(std::size_t start) const { return out_.size() == start; }
  std::size_t written() const { return out_.size(); }

 private:
  std::string& out_;
};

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
  const internal::PathForm form = internal::pathForm(record);
  // Where the path begins the text, serializeURL writes a leading "//" as
  // "/%2F", lest it read back as an authority.
  const bool beginsText =
      record.scheme().empty() && record.host().empty() && !record.user();
  if (beginsText && internal::beginsAuthority(form.text, false)) {
    std::string written = "/%2F";
    const string_view rest = form.text.substr(2);
    if (form.encode) {
      appendPercentEncoded(written, rest, Mode::kPath);
    } else {
      written.append(rest);
    }
    return CodedText::owned(std::move(written));
  }
  if (!form.encode) return CodedText::borrowed(form.text);
  return internal::encodeView(form.text, Mode::kPath);
}

void appendSerializedURL(std::string& out, const URLRecord& record) {
  if (const auto text = internal::RecordAccess::serialized(record)) {
    out.append(*text);
    return;
  }
  out.reserve(out.size() + sizeWithoutEscapes(record));
  StringOut to(out);
  internal::appendRecord(to, record);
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
