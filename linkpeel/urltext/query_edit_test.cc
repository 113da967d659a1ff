// SPDX-License-Identifier: MIT
// The edits of QueryParams against a list of pairs that does the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "linkpeel/urltext/query.h"

namespace linkpeel::urltext {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies each name and value into strings of its own, so a list taken before an edit stays good
// after the edit moves the text.
Pairs pairsOf(const QueryParams& params) {
  Pairs out;
  for (const QueryParam p : params) out.emplace_back(p.name, p.value);
  return out;
}

TEST(QueryEdits, AppendSetErase) {
  // The last pair has no "=" and reads as an empty value; encodeQuery below writes it back as
  // "c=".
  auto params = parseQuery("a=1&b=2&a=3&c");
  ASSERT_TRUE(params.ok());
  params->append("a", "4");
  EXPECT_EQ(pairsOf(*params),
            (Pairs{{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", ""}, {"a", "4"}}));
  params->set("a", "x y");  // the first keeps its place, the others go
  EXPECT_EQ(pairsOf(*params), (Pairs{{"a", "x y"}, {"b", "2"}, {"c", ""}}));
  params->set("d", "5");  // none: appended
  EXPECT_EQ(params->erase("b"), 1u);
  EXPECT_EQ(params->erase("b"), 0u);
  EXPECT_EQ(pairsOf(*params), (Pairs{{"a", "x y"}, {"c", ""}, {"d", "5"}}));
  EXPECT_EQ(params->get("a"), "x y");
  EXPECT_EQ(encodeQuery(*params), "a=x+y&c=&d=5");
}

// A name or value may be a view of the pairs being edited.
TEST(QueryEdits, TakeViewsOfThemselves) {
  auto params = parseQuery("name=" + std::string(100, 'v'));
  ASSERT_TRUE(params.ok());
  for (int i = 0; i < 8; ++i) {
    // Taken afresh each round, since an append may move the bytes that the last round's views
    // point to.
    const QueryParam first = params->at(0);
    params->append(first.value, first.name);
  }
  // Matches the eight appended pairs: the first is rewritten and seven are dropped, which leaves 8
  // * 104 = 832 bytes unused, enough to make set compact the text.
  params->set(params->at(0).value, params->at(0).name);
  EXPECT_EQ(params->size(), 2u);
  EXPECT_EQ(params->at(1).name, std::string(100, 'v'));
  EXPECT_EQ(params->at(1).value, "name");
  // Unlike set, erase makes no copy of a name that lies in the text: it shifts only entries of
  // pairs_ while comparing, and compacts after the last comparison.
  params->erase(params->at(0).name);
  EXPECT_EQ(pairsOf(*params), (Pairs{{std::string(100, 'v'), "name"}}));
}

// Long runs of edits, which leave old bytes behind and so compact them,
// give what the plain list gives.
TEST(QueryEdits, AgreeWithAListOfPairs) {
  std::mt19937 rng(3);
  // Few names, so that duplicates are common; the 50-byte one soon takes the leftovers past the 64
  // bytes that compaction tolerates.
  const std::string kNames[] = {"a", "b", "",
                                "long name " + std::string(40, 'n')};
  auto params = parseQuery("a=0&b=1");
  ASSERT_TRUE(params.ok());
  Pairs model{{"a", "0"}, {"b", "1"}};
  for (int i = 0; i < 20000; ++i) {
    const std::string& name = kNames[rng() % std::size(kNames)];
    // 0 to 29 bytes long, so with the empty name a pair may take up no text at all.
    const std::string value(rng() % 30, static_cast<char>('a' + rng() % 26));
    switch (rng() % 3) {
      case 0:
        params->append(name, value);
        model.emplace_back(name, value);
        break;
      case 1: {
        params->set(name, value);
        const auto first =
            std::find_if(model.begin(), model.end(),
                         [&](const auto& p) { return p.first == name; });
        if (first == model.end()) {
          model.emplace_back(name, value);
        } else {
          // The value changes in place, which keeps the pair's position; only matches after it are
          // erased, so first stays valid.
          first->second = value;
          model.erase(
              std::remove_if(first + 1, model.end(),
                             [&](const auto& p) { return p.first == name; }),
              model.end());
        }
        break;
      }
      default: {
        const auto before = model.size();
        model.erase(
            std::remove_if(model.begin(), model.end(),
                           [&](const auto& p) { return p.first == name; }),
            model.end());
        ASSERT_EQ(params->erase(name), before - model.size());
      }
    }
    // Checked after each edit, so a failure stops at the first one that differs.
    ASSERT_EQ(pairsOf(*params), model) << "after edit " << i;
  }
}

}  // namespace
}  // namespace linkpeel::urltext
