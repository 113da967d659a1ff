// SPDX-License-Identifier: MIT
// Literal end-to-end rows, read at run time from the files under cases/: the
// argument vector, the environment, the streams, and what each stream must
// receive together with the exit status. The format is described in
// README.md. Each file becomes one instantiation of CaseFileTest:
//
//   INSTANTIATE_TEST_SUITE_P(UsageErrors, CaseFileTest,
//                            testing::ValuesIn(casesFrom("usage_errors.cases")),
//                            caseName<Case>);
//
// A file that cannot be read or parsed gives one row that fails with the
// reason and the line, so a mistake in a file can never pass as no rows.
#ifndef LINKPEEL_TESTS_E2E_CASE_FILE_H_
#define LINKPEEL_TESTS_E2E_CASE_FILE_H_

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {

struct Case {
  std::string name = {};
  std::string where = {};  // cases/FILE:LINE of the row
  std::vector<std::string> argv = {};
  std::vector<std::string> env = {};
  Stream out = Stream::kPipe;
  Stream err = Stream::kPipe;
  std::string expectedOut = {};
  std::string expectedErr = {};  // with {TIME} when err is a pipe
  int status = -1;
  std::string error = {};  // set on the one row of a file that failed to load
};

void PrintTo(const Case& c, std::ostream* os);

// The rows of cases/FILE, in their order.
std::vector<Case> casesFrom(const std::string& file);

// Runs a row and compares standard output, standard error (timestamps
// masked, unless it is a terminal) and the exit status.
class CaseFileTest : public testing::TestWithParam<Case> {};

}  // namespace linkpeel::e2e

#endif  // LINKPEEL_TESTS_E2E_CASE_FILE_H_
