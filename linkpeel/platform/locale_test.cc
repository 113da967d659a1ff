// SPDX-License-Identifier: MIT
#include "linkpeel/platform/locale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::platform {
namespace {

// Checks namesUTF8 on bare strings, with no process or environment involved: first names that must
// count as UTF-8, then near misses that must not.
TEST(NamesUTF8, LooksAtTheCodesetOnly) {
  for (std::string_view name :
       {"C.UTF-8", "en_US.UTF-8", "en_US.utf8", "de_DE.Utf-8@euro", "UTF-8",
        "utf8", "sr_RS.UTF-8@latin"}) {
    EXPECT_TRUE(namesUTF8(name)) << name;
  }
  // The near misses pin the match to the whole codeset: "en_US.UTF-8x" has a character too many,
  // "UTF-8.C" has the codeset "C", and "en_UTF-8" has no "." and so is compared whole.
  for (std::string_view name :
       {"", "C", "POSIX", "en_US", "de_DE@euro", "en_US.ISO-8859-1",
        "ru_RU.KOI8-R", "ja_JP.eucJP", "en_US.UTF-16", "en_US.UTF-8x",
        "en_US.UTF", "UTF-8.C", "en_UTF-8", "@UTF-8"}) {
    EXPECT_FALSE(namesUTF8(name)) << name;
  }
}

TEST(LocaleCharset, TakesTheFirstOfLcAllLcCtypeAndLangThatIsSet) {
  // A variable left out of a row's map is absent, which is a separate case from one mapped to "".
  const struct {
    std::map<std::string, std::string> environment;
    Charset charset;
  } kCases[] = {
      {{}, Charset::kEightBit},
      {{{"LANG", "C.UTF-8"}}, Charset::kUTF8},
      {{{"LANG", "C"}}, Charset::kEightBit},
      {{{"LC_CTYPE", "en_US.UTF-8"}, {"LANG", "C"}}, Charset::kUTF8},
      {{{"LC_CTYPE", "POSIX"}, {"LANG", "C.UTF-8"}}, Charset::kEightBit},
      {{{"LC_ALL", "C"}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C.UTF-8"}},
       Charset::kEightBit},
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_CTYPE", "C"}}, Charset::kUTF8},
      // Set but empty counts as not set.
      {{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}}, Charset::kUTF8},
      {{{"LC_ALL", ""}, {"LANG", ""}}, Charset::kEightBit},
      // The other categories say nothing about the character set.
      {{{"LC_MESSAGES", "C.UTF-8"}, {"LC_COLLATE", "C.UTF-8"}},
       Charset::kEightBit},
  };
  for (const auto& c : kCases) {
    CapturedProcess process({"t"}, c.environment);
    // Starts as kUTF8, the enumerator with value 0, so a kEightBit row passes only if the lambda
    // assigned its result.
    Charset found{};
    process.run([&] {
      found = localeCharset();
      return 0;
    });
    EXPECT_EQ(found, c.charset) << testing::PrintToString(c.environment);
  }
}

}  // namespace
}  // namespace linkpeel::platform
