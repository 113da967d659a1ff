// SPDX-License-Identifier: MIT
/* The floor of bench/process: the least a program started with linkpeel's
   arguments can do. It writes its second argument (the URL after "--url"),
   or its only one (as for "--help"), and a line feed, in one system call.
   Built as a static C program, like the release linkpeel. */
#include <string.h>
#include <sys/uio.h>

int main(int argc, char** argv) {
  const char* text = argc > 2 ? argv[2] : argc > 1 ? argv[1] : "";
  struct iovec pieces[2] = {{(void*)text, strlen(text)}, {(void*)"\n", 1}};
  return writev(1, pieces, 2) < 0;
}
