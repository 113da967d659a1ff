// SPDX-License-Identifier: MIT
// What may be done with temporaries: the owning forms take them and give
// text of their own. Run under AddressSanitizer (the asan preset), a copy
// that still pointed into a dead temporary fails here; the refused forms
// are in misuse/.
#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <string_view>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/query.h"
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

TEST(Temporaries, WholeValuesComeOutOfTemporaryResults) {
  const std::string serialized =
      serializeURL(parseURLText("ftp://h/" + name()).value());
  EXPECT_EQ(serialized, "ftp://h/" + std::string(40, 'a') + "%20b");
  const std::string encoded = encodeQuery(parseQuery("a=" + name()).value());
  EXPECT_EQ(encoded, "a=" + std::string(40, 'a') + "+b");
}

}  // namespace
}  // namespace linkpeel::urltext
