// SPDX-License-Identifier: MIT
// Equality and hashing of records by their normal form. A record that the
// parser found in normal form holds that text already; any other is
// serialised into a buffer on the stack, which holds the normal form of
// most URLs, so that comparing or hashing them allocates nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

// serializeURL(record), in a buffer of its own while it fits and in a
// string from the first byte that does not.
class NormalForm final : public URLTextSink {
 public:
  explicit NormalForm(const URLRecord& record) : URLTextSink(buffer_) {
    if (const auto kept = internal::RecordAccess::serialized(record)) {
      text_ = *kept;
      return;
    }
    appendSerializedURL(*this, record);
    if (spilled_.empty()) {
      text_ = buffered();
    } else {
      flush();
      text_ = spilled_;
    }
  }

  std::string_view text() const { return text_; }

 private:
  void takeText(std::string_view piece) override { spilled_.append(piece); }

  char buffer_[256];
  std::string spilled_;
  std::string_view text_;
};

}  // namespace

bool operator==(const URLRecord& a, const URLRecord& b) {
  return NormalForm(a).text() == NormalForm(b).text();
}

}  // namespace linkpeel::urltext

std::size_t std::hash<linkpeel::urltext::URLRecord>::operator()(
    const linkpeel::urltext::URLRecord& record) const noexcept {
  return std::hash<std::string_view>()(
      linkpeel::urltext::NormalForm(record).text());
}
