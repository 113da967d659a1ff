// SPDX-License-Identifier: MIT
// End-to-end tests of results: which command or root action runs and how
// option words are read (cases/options.cases), the parts each command prints
// and the normalised URL text (cases/urls.cases), and the path command's
// index (cases/path_index.cases).

#include "case_file.h"
#include "gtest/gtest.h"

namespace linkpeel::e2e {
namespace {

INSTANTIATE_TEST_SUITE_P(Options, CaseFileTest,
                         testing::ValuesIn(casesFrom("options.cases")),
                         caseName<Case>);
INSTANTIATE_TEST_SUITE_P(URLs, CaseFileTest,
                         testing::ValuesIn(casesFrom("urls.cases")),
                         caseName<Case>);
INSTANTIATE_TEST_SUITE_P(PathIndex, CaseFileTest,
                         testing::ValuesIn(casesFrom("path_index.cases")),
                         caseName<Case>);

}  // namespace
}  // namespace linkpeel::e2e
