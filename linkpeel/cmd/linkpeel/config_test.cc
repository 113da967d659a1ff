// SPDX-License-Identifier: MIT
#include "linkpeel/cmd/linkpeel/config.h"

#include <gtest/gtest.h>

#include <string>

#include "linkpeel/dispatch/help.h"
#include "linkpeel/dispatch/option_set.h"

namespace linkpeel::cmd {
namespace {

// The screen drawn ahead of time must read as the application draws it;
// after a change to the command table or a usage text this shows the text
// it must become.
TEST(ApplicationScreen, PrebuiltReadsAsDrawn) {
  dispatch::App app = dispatch::completeApp(makeApp("/usr/bin/linkpeel"));
  const std::string prebuilt(app.prebuiltScreen);
  ASSERT_FALSE(prebuilt.empty());
  app.prebuiltScreen = {};
  const dispatch::OptionSet defaults(app.rootOptions);
  EXPECT_EQ(dispatch::applicationScreen(app, &defaults), prebuilt);
  EXPECT_EQ(dispatch::applicationScreen(app, nullptr), prebuilt);
}

}  // namespace
}  // namespace linkpeel::cmd
