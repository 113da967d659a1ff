// SPDX-License-Identifier: MIT
// appendSerializedURL into a URLTextSink: the walk of serializeURL, each
// component encoded as it goes through a buffer of bounded size. Apart from
// serialize.cc, so that a program that streams its output carries only this
// form.
#include <cstdint>
#include <cstring>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/scan/block_classes.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/scan/simd.h"
#include "linkpeel/urltext/internal/serialize_walk.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

// Copies size bytes to out, which does not overlap from: short runs, the
// most common between escapes, without a call.
inline void copyRun(char* out, const char* from, std::size_t size) {
  if (size > 16) {
    std::memcpy(out, from, size);
  } else if (size >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) out[i] = from[i];
  }
}

}  // namespace

namespace internal {

struct SinkAccess {
  static char*& next(URLTextSink& sink) { return sink.next_; }
  static char* end(URLTextSink& sink) { return sink.end_; }
};

}  // namespace internal

namespace {

// The record written into a sink.
class SinkOut {
 public:
  explicit SinkOut(URLTextSink& sink) : sink_(sink) {}
  void text(string_view text) {
    sink_.append(text);
    written_ += text.size();
  }
  void byte(char byte) {
    sink_.append(byte);
    ++written_;
  }
  // In one pass: the runs between the bytes to encode go to the sink as
  // they stand, each such byte as its escape, straight into the buffer
  // while it has room. One copy for every component, not one inlined into
  // each.
  [[gnu::noinline]] void encoded(string_view source, Mode mode) {
    if (mode == Mode::kPath) source.remove_prefix(encodedPathBlocks(source));
    std::size_t start = 0;
    const auto escape = [&](std::size_t at) {
      const std::size_t run = at - start;
      const char written[3] = {'%', hexDigit(source[at], 4),
                               hexDigit(source[at], 0)};
      char*& next = internal::SinkAccess::next(sink_);
      if (run + 3 <=
          static_cast<std::size_t>(internal::SinkAccess::end(sink_) - next)) {
        copyRun(next, source.data() + start, run);
        std::memcpy(next + run, written, 3);
        next += run + 3;
      } else {
        sink_.append(source.substr(start, run));
        sink_.append(string_view(written, 3));
      }
      written_ += run + 3;
      start = at + 1;
      return start;
    };
    if (mode == Mode::kPath) {
      internal::visitPathSpecials(source, escape);
    } else {
      const std::uint8_t bit = internal::encodeBit(mode);
      for (std::size_t i = 0; i < source.size(); ++i) {
        if (internal::hasClass(static_cast<unsigned char>(source[i]), bit))
          escape(i);
      }
    }
    text(source.substr(start));
  }
  bool atStart(std::size_t start) const { return written_ == start; }
  std::size_t written() const { return written_; }

 private:
  static char hexDigit(char byte, int shift) {
    return base::kUpperHexDigits[static_cast<unsigned char>(byte) >> shift &
                                 15];
  }

  // Encodes the path a block of sixteen at a time while 32 bytes are left,
  // so that every load from within a block stays inside source, and the
  // buffer has room for a block at its longest (48 bytes) and the overhang
  // of a store (16). Each run before a byte to encode is copied with one
  // store of sixteen, whose bytes past the run the escape and what follows
  // write over. Returns how much of source it encoded.
  std::size_t encodedPathBlocks(string_view source) {
    std::size_t at = 0;
#if defined(__SSE2__)
    constexpr std::ptrdiff_t kRoom = 64;
    char* out = internal::SinkAccess::next(sink_);
    char* base = out;
    for (; source.size() - at >= 32; at += 16) {
      if (internal::SinkAccess::end(sink_) - out < kRoom) {
        written_ += static_cast<std::size_t>(out - base);
        internal::SinkAccess::next(sink_) = out;
        sink_.flush();
        base = out = internal::SinkAccess::next(sink_);
        if (internal::SinkAccess::end(sink_) - out < kRoom) break;
      }
      const char* block = source.data() + at;
      unsigned specials = internal::simd::pathSpecialMask(block);
      unsigned from = 0;
      while (specials != 0) {
        const auto special = static_cast<unsigned>(__builtin_ctz(specials));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         internal::simd::load(block + from));
        out += special - from;
        out[0] = '%';
        out[1] = hexDigit(block[special], 4);
        out[2] = hexDigit(block[special], 0);
        out += 3;
        from = special + 1;
        specials &= specials - 1;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       internal::simd::load(block + from));
      out += 16 - from;
    }
    written_ += static_cast<std::size_t>(out - base);
    internal::SinkAccess::next(sink_) = out;
#endif
    (void)source;
    return at;
  }

  URLTextSink& sink_;
  std::size_t written_ = 0;
};

}  // namespace

void appendSerializedURL(URLTextSink& sink, const URLRecord& record) {
  if (const auto text = internal::RecordAccess::serialized(record)) {
    sink.append(*text);
    return;
  }
  SinkOut to(sink);
  internal::appendRecord(to, record);
}

namespace {

// A text of internal::kInPlaceTextMin bytes or more: parsed where it stands
// when its path allows, so that the record holds no copy of that path;
// otherwise its path must be decoded, and it is parsed in the copy with
// the scan made already.
[[gnu::noinline]] Status<URLParseError> appendLongSerializedURLText(
    URLTextSink& sink, string_view text) {
  std::optional<string_view> path;
  std::optional<internal::MainPartScan> scan;
  if (auto inPlace = internal::parseURLTextInPlace(text, path, scan)) {
    if (!inPlace->ok()) return std::move(*inPlace).error();
    SinkOut to(sink);
    internal::appendRecord(to, inPlace->value(), path);
    return okStatus();
  }
  auto parsed = internal::parseURLText(text, true, internal::ParseFor::kRecord,
                                       scan ? &*scan : nullptr);
  if (!parsed.ok()) return std::move(parsed).error();
  appendSerializedURL(sink, parsed.value());
  return okStatus();
}

}  // namespace

Status<URLParseError> appendSerializedURLText(URLTextSink& sink,
                                              string_view text) {
  if (text.size() >= internal::kInPlaceTextMin) {
    return appendLongSerializedURLText(sink, text);
  }
  auto parsed =
      internal::parseURLText(text, true, internal::ParseFor::kSerializing);
  if (!parsed.ok()) return std::move(parsed).error();
  appendSerializedURL(sink, parsed.value());
  return okStatus();
}

void URLTextSink::flush() {
  if (next_ == start_) return;
  const std::string_view piece = buffered();
  next_ = start_;
  takeText(piece);
}

void URLTextSink::appendPastRoom(std::string_view text) {
  // A piece as long as the whole buffer goes on directly, after what is
  // buffered; a shorter one fills the buffer and starts it again.
  const std::size_t capacity = static_cast<std::size_t>(end_ - start_);
  if (text.size() >= capacity) {
    flush();
    takeText(text);
    return;
  }
  const std::size_t part = room();
  if (part != 0) std::memcpy(next_, text.data(), part);
  next_ = end_;
  text.remove_prefix(part);
  flush();
  std::memcpy(next_, text.data(), text.size());
  next_ += text.size();
}

}  // namespace linkpeel::urltext
