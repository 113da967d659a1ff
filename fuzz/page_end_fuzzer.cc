// SPDX-License-Identifier: MIT
// The library's readers of text on a text whose last byte is the last
// readable byte before a PROT_NONE page, and on one whose first byte is the
// first readable byte after one: a read past either end faults in every
// build, also where a block scan's reads are hidden from AddressSanitizer
// or padding would hide them.
//
// Input: a count byte, a fill byte, then the text. A text holding a NUL
// byte is stretched: the NUL is replaced by the fill byte repeated 64 times
// the count, so that a short input makes a long text (up to 16,320 bytes
// more) ending in bytes of the fuzzer's choice.
//
// Checked, on both placements: parseURLText, serializeURL,
// appendSerializedURLText, percentEncode and percentDecode and their views
// in every mode, parseQuery, quoteText, removeDotSegments and
// PathSegments read nothing outside the text, and give what they give on a
// copy of it on the heap.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/modes.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::urltext::CodedText;
using linkpeel::urltext::Mode;

constexpr std::size_t kMaxText = 256 * 1024;

// Readable pages for the longest text, between two PROT_NONE pages; made
// once, since a mapping per input would cost more than the checks.
class GuardedArena {
 public:
  GuardedArena() {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    readable_ = (kMaxText + page_ - 1) / page_ * page_;
    void* map = mmap(nullptr, readable_ + 2 * page_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) fatal("mmap");
    base_ = static_cast<char*>(map) + page_;
    if (mprotect(base_ - page_, page_, PROT_NONE) != 0 ||
        mprotect(base_ + readable_, page_, PROT_NONE) != 0) {
      fatal("mprotect");
    }
  }

  // The text copied to end on the last readable byte.
  std::string_view atEnd(std::string_view text) {
    char* at = base_ + readable_ - text.size();
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }
  // The text copied to begin on the first readable byte.
  std::string_view atStart(std::string_view text) {
    if (!text.empty()) std::memcpy(base_, text.data(), text.size());
    return {base_, text.size()};
  }

 private:
  [[noreturn]] static void fatal(const char* call) {
    std::perror(call);
    std::abort();
  }
  std::size_t page_ = 0, readable_ = 0;
  char* base_ = nullptr;
};

using linkpeel::fuzz::kModes;

std::string textOf(std::string_view input) {
  if (input.size() < 2) return {};
  const std::size_t count = static_cast<unsigned char>(input[0]);
  const char fill = input[1];
  std::string_view rest = input.substr(2);
  const std::size_t nul = rest.find('\0');
  if (nul == std::string_view::npos) return std::string(rest);
  std::string text(rest.substr(0, nul));
  text.append(64 * count, fill);
  text.append(rest.substr(nul + 1));
  return text;
}

// Collects what it is handed, through a 4096-byte buffer as the tool's.
class Collector : public linkpeel::urltext::URLTextSink {
 public:
  Collector() : URLTextSink(std::span<char>(buffer_)) {}
  std::string taken;

 private:
  void takeText(std::string_view piece) override { taken.append(piece); }
  char buffer_[4096];
};

// A result as text: "ok: " and the value, or "error: " and the error.
template <class R, class Show>
std::string shown(const R& result, Show show) {
  return result.ok() ? "ok: " + std::string(show(result.value()))
                     : "error: " + result.error().text();
}

std::string walked(std::string_view path) {
  std::string out;
  for (const std::string_view segment :
       linkpeel::urltext::PathSegments::borrowing(path)) {
    out.append("/").append(segment);
  }
  return out;
}

// What each reader gives on a text, each result as text, in a fixed
// order: the same list for the placed text and for the copy.
std::vector<std::pair<const char*, std::string>> readingsOf(
    std::string_view text) {
  std::vector<std::pair<const char*, std::string>> out;
  const auto url = linkpeel::urltext::parseURLText(text);
  out.emplace_back("parseURLText and serializeURL",
                   shown(url, [](const auto& r) { return serializeURL(r); }));
  Collector sink;
  const auto status = linkpeel::urltext::appendSerializedURLText(sink, text);
  sink.flush();
  out.emplace_back(
      "appendSerializedURLText",
      status.ok() ? "ok: " + sink.taken : "error: " + status.error().text());
  for (const auto& m : kModes) {
    out.emplace_back("percentEncode",
                     linkpeel::urltext::percentEncode(text, m.mode));
    const auto encoded = linkpeel::urltext::percentEncodeView(text, m.mode);
    out.emplace_back("percentEncodeView", encoded.view());
    out.emplace_back("percentDecode",
                     shown(linkpeel::urltext::percentDecode(text, m.mode),
                           [](const std::string& d) { return d; }));
    out.emplace_back(
        "percentDecodeView",
        shown(linkpeel::urltext::percentDecodeView(text, m.mode),
              [](const CodedText& d) { return std::string(d.view()); }));
  }
  out.emplace_back("parseQuery",
                   shown(linkpeel::urltext::parseQuery(text),
                         [](const auto& q) { return encodeQuery(q); }));
  out.emplace_back("quoteText", linkpeel::urltext::quoteText(text));
  out.emplace_back("removeDotSegments",
                   linkpeel::urltext::removeDotSegments(text));
  out.emplace_back("PathSegments", walked(text));
  return out;
}

void checkPlaced(std::string_view where, std::string_view placed,
                 const std::string& copy,
                 const std::vector<std::pair<const char*, std::string>>& want) {
  const auto got = readingsOf(placed);
  for (std::size_t i = 0; i < got.size(); ++i) {
    FUZZ_CHECK(got[i].second == want[i].second,
               "a reader gives on a text at a page's edge what it gives on "
               "a copy",
               {"reader", got[i].first}, {"placed at the page's", where},
               {"text", copy}, {"placed", got[i].second},
               {"copy", want[i].second});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static GuardedArena arena;
  const std::string text = textOf({reinterpret_cast<const char*>(data), size});
  if (text.size() > kMaxText) return 0;
  const auto want = readingsOf(text);
  // One placement at a time: both use the same pages.
  checkPlaced("end", arena.atEnd(text), text, want);
  checkPlaced("start", arena.atStart(text), text, want);
  return 0;
}
