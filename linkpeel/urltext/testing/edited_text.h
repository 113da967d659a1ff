// SPDX-License-Identifier: MIT
// Test-only: an edit of a record as one text to compare, so that tables of
// edits say in one column what each makes of its URL or how it refuses.
#ifndef LINKPEEL_URLTEXT_TESTING_EDITED_TEXT_H_
#define LINKPEEL_URLTEXT_TESTING_EDITED_TEXT_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext_testing {

using Edit =
    std::function<base::Status<urltext::URLEditError>(urltext::URLRecord&)>;

// The text of the edited record, or "error: " and the refusal; a refusal
// must leave the record as it was, which is checked here.
inline std::string edited(std::string_view url, const Edit& edit) {
  auto parsed = urltext::parseURLText(url);
  if (!parsed) return "unparsed: " + parsed.error().text();
  urltext::URLRecord record = std::move(parsed).value();
  const std::string before = urltext::serializeURL(record);
  const auto status = edit(record);
  if (status.ok()) return urltext::serializeURL(record);
  EXPECT_EQ(urltext::serializeURL(record), before) << url;
  return "error: " + status.error().text();
}

}  // namespace linkpeel::urltext_testing

#endif  // LINKPEEL_URLTEXT_TESTING_EDITED_TEXT_H_
