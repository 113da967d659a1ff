// SPDX-License-Identifier: MIT
// Every scan with its text's last byte on the last byte of a readable page,
// the next page unreadable: a read past the end faults here in every build,
// where elsewhere only the sanitizers see it and the answer does not
// change. The scans that may read past a text get exactly the bytes they
// may read before the unreadable page. Lengths run across the block edges
// of 16 and 64 bytes and the 4 KiB from which a text is parsed in place.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/scan/authority.h"
#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/internal/scan/main_part.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/scan/plain.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext::internal {
namespace {

constexpr std::size_t kLongest = 4200;

// Readable pages followed by one that is not: place() puts a text so that
// exactly `after` readable bytes follow it.
class PageEnd {
 public:
  PageEnd() {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    readable_ = (kLongest + 64 + page - 1) / page * page;
    void* map = mmap(nullptr, readable_ + page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return;
    start_ = static_cast<char*>(map);
    size_ = readable_ + page;
    if (mprotect(start_ + readable_, page, PROT_NONE) != 0) release();
  }
  ~PageEnd() { release(); }
  PageEnd(const PageEnd&) = delete;
  PageEnd& operator=(const PageEnd&) = delete;

  bool ready() const { return start_ != nullptr; }

  // The copy of text, followed by `after` bytes of fill and the end of
  // what may be read.
  std::span<char> place(std::string_view text, std::size_t after = 0,
                        char fill = '\0') {
    char* end = start_ + readable_;
    std::memset(end - after, fill, after);
    char* at = end - after - text.size();
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }

 private:
  void release() {
    if (start_ != nullptr) munmap(start_, size_);
    start_ = nullptr;
  }

  char* start_ = nullptr;
  std::size_t size_ = 0, readable_ = 0;
};

std::vector<std::size_t> lengths() {
  std::vector<std::size_t> all;
  for (std::size_t n = 0; n <= 130; ++n) all.push_back(n);
  for (std::size_t n = 4000; n <= kLongest; ++n) all.push_back(n);
  return all;
}

// unit repeated to n bytes, then "b" in place of an escape the end would
// cut.
std::string filled(std::string_view unit, std::size_t n) {
  std::string text;
  while (text.size() < n) text += unit;
  text.resize(n);
  for (std::size_t i = n >= 2 ? n - 2 : 0; i < n; ++i) {
    if (text[i] == '%') text.replace(i, n - i, n - i, 'b');
  }
  return text;
}

// Texts of each kind the scans tell apart: plain (an authority and a host
// to the end), escapes, bytes path mode encodes, and a scheme.
const std::string_view kUnits[] = {"abcxyz0189-._~", "%41b%c3%A9",
                                   "a b\"{}<>|^`\xff", "Ab1+-.:@["};

std::string_view view(std::span<char> text) {
  return {text.data(), text.size()};
}

class PageEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!page_.ready()) GTEST_SKIP() << "no mmap";
  }
  PageEnd page_;
};

TEST_F(PageEndTest, ScansThatReadNothingPastTheText) {
  for (std::size_t n : lengths()) {
    for (std::string_view unit : kUnits) {
      const std::string text = filled(unit, n);
      const std::string_view at = view(page_.place(text));
      const std::string label =
          std::to_string(n) + " bytes of " + std::string(unit.substr(0, 4));
      EXPECT_EQ(scanMainPart(at).hash, scanMainPartScalar(at).hash) << label;
      EXPECT_EQ(countPathSpecials(at), countPathSpecialsScalar(at)) << label;
      std::size_t visits = 0;
      visitPathSpecials(at, [&](std::size_t i) {
        ++visits;
        return i + 1;
      });
      EXPECT_EQ(visits, countPathSpecialsScalar(at)) << label;
      EXPECT_EQ(keepsWrittenPath(at), keepsWrittenPathScalar(at)) << label;
      EXPECT_EQ(scanHostBytesInside(at).firstRefused,
                scanHostBytesScalar(at).firstRefused)
          << label;
      EXPECT_EQ(scanAuthorityInside(at).end, scanAuthorityScalar(at).end)
          << label;

      std::vector<char> copy(n + 16);
      copyToPadded(copy.data(), at);
      EXPECT_EQ(std::string_view(copy.data(), n), text) << label;
      if (n >= kShortTextMin && n <= kShortTextMax) {
        char blocks[kShortScanBytes];
        copyShortToPadded(blocks, at);
        EXPECT_EQ(std::string_view(blocks, n), text) << label;
      }
      if (n >= kShortTextMin && n <= kPlainTextMax) {
        char blocks[kPlainTextMax + 16];
        copyToZeroedBlocks<kPlainTextMax / 16>(blocks, at);
        EXPECT_EQ(std::string_view(blocks, n), text) << label;
      }
    }
    if (HasFailure()) return;
  }
}

TEST_F(PageEndTest, DecodersReadNothingPastTheText) {
  for (std::size_t n : lengths()) {
    for (std::string_view unit : {"%41b%c3%A9", "%25%25%25%25%25%25%25%25x"}) {
      const std::string text = filled(unit, n);
      std::string expected(n, '\0');
      expected.resize(static_cast<std::size_t>(
          writeDecoded(expected.data(), text) - expected.data()));
      const std::span<char> at = page_.place(text);
      std::string out(n, '\0');
      out.resize(static_cast<std::size_t>(writeDecoded(out.data(), view(at)) -
                                          out.data()));
      EXPECT_EQ(out, expected) << n << " bytes of " << unit;
      const char* end = decodeInPlace(at.data(), n);
      EXPECT_EQ(std::string_view(at.data(),
                                 static_cast<std::size_t>(end - at.data())),
                expected)
          << n << " bytes of " << unit << ", in place";
    }
    if (HasFailure()) return;
  }
}

// The padded scans may read fifteen bytes past a text (the scheme scan
// and the lower-casing sixteen from its start), and the short and plain
// scans the blocks their copy is made of; each gets exactly that.
TEST_F(PageEndTest, PaddedScansReadOnlyTheirPadding) {
  for (std::size_t n : lengths()) {
    for (std::string_view unit : kUnits) {
      const std::string text = filled(unit, n);
      const std::string label =
          std::to_string(n) + " bytes of " + std::string(unit.substr(0, 4));
      const std::string_view at = view(page_.place(text, 15, '%'));
      EXPECT_EQ(scanHostBytesPadded(at).firstRefused,
                scanHostBytesScalar(text).firstRefused)
          << label;
      EXPECT_EQ(scanAuthorityPadded(at).end, scanAuthorityScalar(text).end)
          << label;
      EXPECT_EQ(hasPathSpecialPadded(at), hasPathSpecialScalar(text)) << label;
      const PathBytes path = scanPathBytesPadded(at);
      EXPECT_EQ(path.badEscape, scanPathBytesScalar(text).badEscape) << label;
      if (!path.badEscape) {
        std::vector<char> out(n + 16);
        const char* end = writeDecodedPadded(out.data(), at);
        std::string expected(n, '\0');
        expected.resize(static_cast<std::size_t>(
            writeDecoded(expected.data(), text) - expected.data()));
        EXPECT_EQ(std::string_view(out.data(),
                                   static_cast<std::size_t>(end - out.data())),
                  expected)
            << label;
      }

      const std::size_t block = n < 16 ? 16 - n : 0;
      EXPECT_EQ(leadingSchemeBytesPadded(view(page_.place(text, block))),
                leadingSchemeBytesScalar(text))
          << label;
      const std::span<char> lowered = page_.place(text, block);
      lowerCaseInPadded(lowered.data(), n);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(lowered[i], static_cast<char>(std::tolower(
                                  static_cast<unsigned char>(text[i]))))
            << label << " at " << i;
      }

      if (n >= kShortTextMin && n <= kShortTextMax) {
        const char* p = page_.place(text, 4 * 16 - n).data();
        EXPECT_EQ(scanShortMainPartPadded(p, n).hash,
                  scanMainPartScalar(text).hash)
            << label;
        EXPECT_TRUE(scanPlainPadded<4>(p, n).notPlain ==
                    scanPlainScalar<std::uint64_t>(text).notPlain)
            << label;
      }
      if (n > kShortTextMax && n <= kPlainTextMax) {
        const char* p = page_.place(text, 8 * 16 - n).data();
        EXPECT_TRUE(scanPlainPadded<8>(p, n).notPlain ==
                    scanPlainScalar(text).notPlain)
            << label;
      }
    }
    if (HasFailure()) return;
  }
}

// Writes what it is given into one string.
class StringSink final : public URLTextSink {
 public:
  StringSink() : URLTextSink(buffer_) {}
  std::string text;

 private:
  void takeText(std::string_view piece) override { text.append(piece); }
  char buffer_[4096];
};

// The parser and the writer of a text parsed only to be written back
// (where it stands, from 4 KiB), on URLs whose last part runs to the end.
TEST_F(PageEndTest, ParsingReadsNothingPastTheText) {
  const std::string_view kPrefixes[] = {"ftp://",     "ftp://u:p@",  "ftp://h/",
                                        "ftp://h/p?", "ftp://h#",    "//",
                                        "",           "ftp://[::1]:"};
  for (std::size_t n : lengths()) {
    for (std::string_view prefix : kPrefixes) {
      for (std::string_view unit : {kUnits[0], kUnits[1], kUnits[2]}) {
        if (prefix.size() > n) continue;
        std::string text(prefix);
        text += filled(unit, n - prefix.size());
        const std::string_view at = view(page_.place(text));
        const auto parsed = parseURLText(at);
        const auto expected = parseURLText(text);
        ASSERT_EQ(parsed.ok(), expected.ok())
            << text.substr(0, 40) << ", " << n;
        StringSink sink;
        const auto written = appendSerializedURLText(sink, at);
        sink.flush();
        ASSERT_EQ(written.ok(), expected.ok()) << text.substr(0, 40);
        if (expected.ok()) {
          EXPECT_EQ(sink.text, serializeURL(*expected))
              << text.substr(0, 40) << ", " << n;
        }
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace linkpeel::urltext::internal
