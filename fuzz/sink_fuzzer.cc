// SPDX-License-Identifier: MIT
// appendSerializedURL and appendSerializedURLText into a URLTextSink of any
// size. Input: two bytes giving the size of the sink's buffer (little
// endian, 0 to 8191 bytes), one byte giving how many bytes the sink already
// holds before the URL (0 to 255), then the URL text.
//
// Checked: whatever the buffer's size and however full it is, the text the
// sink hands on is what it held, then serializeURL of the parsed record:
// through appendSerializedURL, through appendSerializedURLText, and through
// appendSerializedURL into a string. appendSerializedURLText fails exactly
// where parseURLText fails, with the same error, and appends nothing then.
// No piece handed on is empty, and the buffer never holds more than its
// size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::fuzz::errorText;
using linkpeel::urltext::URLTextSink;

// Collects what it is handed; its buffer is a heap block of exactly the
// size asked for, so that a write past it is caught by AddressSanitizer.
class Collector : public URLTextSink {
 public:
  explicit Collector(std::vector<char>& buffer)
      : URLTextSink(std::span<char>(buffer)), capacity_(buffer.size()) {}

  std::string taken;
  bool emptyPiece = false;

  // Everything appended so far, with what is still buffered.
  std::string all() {
    FUZZ_CHECK(buffered().size() <= capacity_,
               "a sink's buffer holds no more than its size",
               {"buffered", buffered()});
    flush();
    return taken;
  }

 private:
  void takeText(std::string_view piece) override {
    emptyPiece = emptyPiece || piece.empty();
    taken.append(piece);
  }
  std::size_t capacity_;
};

struct Setup {
  std::size_t bufferSize;
  std::string held;  // what the sink holds before the URL
  std::string_view text;
};

// The input's first three bytes set the sink up; it must have them.
Setup setupOf(std::string_view input) {
  Setup setup{0, {}, {}};
  setup.bufferSize = (static_cast<unsigned char>(input[0]) |
                      static_cast<unsigned char>(input[1]) << 8) &
                     0x1FFF;
  setup.held.assign(static_cast<unsigned char>(input[2]), 'x');
  setup.text = input.substr(3);
  return setup;
}

void checkCollected(const Setup& setup, Collector& sink,
                    const std::string& expected, const char* property) {
  const std::string collected = sink.all();
  const std::string size = std::to_string(setup.bufferSize);
  FUZZ_CHECK(collected == expected, property, {"text", setup.text},
             {"buffer size", size}, {"held", setup.held},
             {"collected", collected}, {"expected", expected});
  FUZZ_CHECK(!sink.emptyPiece, "a sink hands on no empty piece",
             {"text", setup.text}, {"buffer size", size});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 3) return 0;
  const Setup setup = setupOf(input);
  std::vector<char> bufferA(setup.bufferSize), bufferB(setup.bufferSize);
  Collector viaRecord(bufferA), viaText(bufferB);
  viaRecord.append(setup.held);
  viaText.append(setup.held);

  const auto parsed = linkpeel::urltext::parseURLText(setup.text);
  const auto status =
      linkpeel::urltext::appendSerializedURLText(viaText, setup.text);
  if (!parsed.ok()) {
    FUZZ_CHECK(!status.ok() && status.error().text() == parsed.error().text(),
               "appendSerializedURLText fails as parseURLText does",
               {"text", setup.text}, {"parse", parsed.error().text()},
               {"append", errorText(status)});
    checkCollected(setup, viaText, setup.held,
                   "a failed appendSerializedURLText appends nothing");
    return 0;
  }
  FUZZ_CHECK(status.ok(), "appendSerializedURLText takes what parses",
             {"text", setup.text}, {"error", errorText(status)});

  const std::string expected = setup.held + serializeURL(parsed.value());
  checkCollected(setup, viaText, expected,
                 "appendSerializedURLText appends serializeURL's text");
  linkpeel::urltext::appendSerializedURL(viaRecord, parsed.value());
  checkCollected(setup, viaRecord, expected,
                 "appendSerializedURL into a sink appends serializeURL's text");
  std::string out = setup.held;
  linkpeel::urltext::appendSerializedURL(out, parsed.value());
  FUZZ_CHECK(out == expected,
             "appendSerializedURL into a string appends serializeURL's text",
             {"text", setup.text}, {"appended", out}, {"expected", expected});
  return 0;
}
