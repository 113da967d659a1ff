// SPDX-License-Identifier: MIT
// End-to-end tests of the help and version screens, help topics, shown
// defaults, usage errors and the program name; the rows are in
// cases/screens.cases, cases/usage_errors.cases and cases/program_name.cases.
// The screens themselves are the files in golden/.

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "case_file.h"
#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {
namespace {

INSTANTIATE_TEST_SUITE_P(Screens, CaseFileTest,
                         testing::ValuesIn(casesFrom("screens.cases")),
                         caseName<Case>);
INSTANTIATE_TEST_SUITE_P(UsageErrors, CaseFileTest,
                         testing::ValuesIn(casesFrom("usage_errors.cases")),
                         caseName<Case>);
INSTANTIATE_TEST_SUITE_P(ProgramNames, CaseFileTest,
                         testing::ValuesIn(casesFrom("program_name.cases")),
                         caseName<Case>);

// A real file named lp: the name still comes from argv[0].
TEST(ProgramName, SymlinkNamedLp) {
  std::string dir = testing::TempDir() + "linkpeel_e2e_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr) << std::strerror(errno);
  const std::string link = dir + "/lp";
  ASSERT_EQ(symlink(binaryPath().c_str(), link.c_str()), 0)
      << std::strerror(errno);
  const struct {
    std::vector<std::string> argv;
    std::string out;
  } kRuns[] = {
      {{link, "--help"}, appScreenAs("lp")},
      {{link, "path", "--help"},
       screenAs(golden("path_help_option.txt"), "lp")},
      {{link, "-v"}, golden("version.txt")},
      {{"linkpeel", "help", "path"}, golden("path.txt")},
  };
  std::vector<Outcome> outcomes;
  for (const auto& r : kRuns) {
    outcomes.push_back(run({.argv = r.argv, .program = link}));
  }
  unlink(link.c_str());
  rmdir(dir.c_str());
  for (size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(invocation(kRuns[i].argv, {}));
    const Outcome& o = outcomes[i];
    ASSERT_EQ(o.setupError, "");
    EXPECT_EQ(o.out, kRuns[i].out);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(ending(o), exitStatus(0));
  }
}

}  // namespace
}  // namespace linkpeel::e2e
