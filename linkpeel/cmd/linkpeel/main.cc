// SPDX-License-Identifier: MIT
#include "linkpeel/cmd/linkpeel/config.h"
#include "linkpeel/platform/process.h"

int main(int argc, char** argv) {
  linkpeel::platform::PosixProcess process(argc, argv);
  linkpeel::platform::install(&process);
  return linkpeel::cmd::runMain();
}
