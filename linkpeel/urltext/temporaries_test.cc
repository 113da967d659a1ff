// SPDX-License-Identifier: MIT
// What may be done with temporaries: the owning forms take them and give
// text of their own, and a temporary's text may be copied out before it
// dies. Run under AddressSanitizer (the asan preset), a copy that still
// pointed into a dead temporary fails here; the refused forms are in
// misuse/, the safe ones compile in idioms/. The borrowing forms take
// whatever text the caller keeps, const or not.
#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/query.h"
#include "linkpeel/urltext/segments.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {
namespace {

// A string that dies with the statement, long enough to live on the heap.
std::string name() { return std::string(40, 'a') + " b"; }

TEST(Temporaries, TheOwningFormsTakeThemAndOwnTheirResult) {
  const std::string fromPointer = percentEncode(name().c_str(), Mode::kPath);
  const std::string fromPmr =
      percentEncode(std::pmr::string(40, 'a'), Mode::kPath);
  const auto fromView = percentDecode(std::string_view(name()), Mode::kPath);
  const std::string expected = std::string(40, 'a') + "%20b";
  EXPECT_EQ(fromPointer, expected);
  EXPECT_EQ(fromPmr, std::string(40, 'a'));
  ASSERT_TRUE(fromView.ok());
  EXPECT_EQ(*fromView, name());
}

TEST(Temporaries, ATemporaryRecordGivesCopiesOfItsFields) {
  const std::string text = "FTP://u@[::1]:21/" + name() + "?q#f";
  std::string scheme(parseURLText(text).value().scheme());
  std::string host(parseURLText(text).value().host());
  std::string hostname = parseURLText(text).value().hostname();
  std::string port = parseURLText(text).value().port();
  std::string path(parseURLText(text).value().path());
  std::string rawPath(parseURLText(text).value().rawPath());
  std::string rawQuery(parseURLText(text).value().rawQuery());
  std::string fragment(parseURLText(text).value().fragment());
  std::string opaque(parseURLText("urn:" + name()).value().opaque());
  EXPECT_EQ(scheme, "ftp");
  EXPECT_EQ(host, "[::1]:21");
  EXPECT_EQ(hostname, "::1");
  EXPECT_EQ(port, "21");
  EXPECT_EQ(path, "/" + name());
  EXPECT_EQ(rawPath, "/" + name());
  EXPECT_EQ(rawQuery, "q");
  EXPECT_EQ(fragment, "f");
  EXPECT_EQ(opaque, name());
  // Through the Result's operator* as well; a copy kept aside is a copy.
  const auto copy = (*parseURLText(text)).path();
  EXPECT_EQ(std::string(copy), "/" + name());
}

TEST(Temporaries, TheTextOfATemporaryCodedTextIsCopiedOut) {
  // Encoded afresh: the text is the temporary's own.
  const URLRecord url = parseURLText("ftp://h/" + name() + "/c").value();
  const std::string path(escapedPath(url).view());
  EXPECT_EQ(path, "/" + std::string(40, 'a') + "%20b/c");
  const std::string kept = name() + "%41";
  const std::string decoded(
      percentDecodeView(kept, Mode::kPath).value().view());
  EXPECT_EQ(decoded, name() + "A");
  // A view made on the spot of a CodedText that is kept.
  const CodedText written = escapedPath(url);
  std::vector<std::string> segments;
  for (std::string_view s : PathSegments::borrowing(written.view())) {
    segments.emplace_back(s);
  }
  EXPECT_EQ(segments,
            (std::vector<std::string>{std::string(40, 'a') + "%20b", "c"}));
}

// Every kind of kept text is borrowed, not copied, and none is refused:
// const or not, a string, a view, an array.
TEST(Temporaries, TheBorrowingFormsTakeEveryKeptText) {
  std::string text = "a/b";
  std::string_view view = text;
  const std::string constText = text;
  const std::string_view constView = constText;
  const char array[] = "a/b";
  const auto borrows = [](const CodedText& coded, const char* data) {
    return !coded.changed() && coded.view().data() == data;
  };
  EXPECT_TRUE(borrows(percentEncodeView(text, Mode::kPath), text.data()));
  EXPECT_TRUE(borrows(percentEncodeView(view, Mode::kPath), text.data()));
  EXPECT_TRUE(
      borrows(percentEncodeView(constText, Mode::kPath), constText.data()));
  EXPECT_TRUE(
      borrows(percentEncodeView(constView, Mode::kPath), constText.data()));
  EXPECT_TRUE(borrows(percentEncodeView(array, Mode::kPath), array));
  EXPECT_TRUE(borrows(*percentDecodeView(text, Mode::kPath), text.data()));
  EXPECT_TRUE(borrows(*percentDecodeView(view, Mode::kPath), text.data()));
  EXPECT_TRUE(
      borrows(*percentDecodeView(constText, Mode::kPath), constText.data()));
  EXPECT_TRUE(
      borrows(*percentDecodeView(constView, Mode::kPath), constText.data()));
  EXPECT_TRUE(borrows(*percentDecodeView(array, Mode::kPath), array));
  EXPECT_EQ(*PathSegments::borrowing(text).begin(), "b");
  EXPECT_EQ((*PathSegments::borrowing(view).begin()).data(), text.data() + 2);
  EXPECT_EQ((*PathSegments::borrowing(constText).begin()).data(),
            constText.data() + 2);
  EXPECT_EQ((*PathSegments::borrowing(constView).begin()).data(),
            constText.data() + 2);
  EXPECT_EQ((*PathSegments::borrowing(array).begin()).data(), array + 2);
  EXPECT_EQ((*PathSegments::borrowing(text).begin()).data(), text.data() + 2);
}

TEST(Temporaries, WholeValuesComeOutOfTemporaryResults) {
  const std::string serialized =
      serializeURL(parseURLText("ftp://h/" + name()).value());
  EXPECT_EQ(serialized, "ftp://h/" + std::string(40, 'a') + "%20b");
  const std::string encoded = encodeQuery(parseQuery("a=" + name()).value());
  EXPECT_EQ(encoded, "a=" + std::string(40, 'a') + "+b");
}

}  // namespace
}  // namespace linkpeel::urltext
