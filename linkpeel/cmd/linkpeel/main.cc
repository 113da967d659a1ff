// SPDX-License-Identifier: MIT
#include <signal.h>

#include <new>

#include "linkpeel/cmd/linkpeel/config.h"
#include "linkpeel/platform/process.h"

int main(int argc, char** argv) {
  linkpeel::platform::protectRelocatedData();
  // Past the file-size limit (ulimit -f) a write would otherwise kill the
  // tool by SIGXFSZ; ignored, it fails like any other write and is reported.
  signal(SIGXFSZ, SIG_IGN);
  linkpeel::platform::PosixProcess process(argc, argv);
  linkpeel::platform::install(&process);
  std::set_new_handler(linkpeel::cmd::reportOutOfMemory);
  return linkpeel::cmd::runMain();
}
