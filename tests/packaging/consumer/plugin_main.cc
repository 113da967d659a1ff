// SPDX-License-Identifier: MIT
// Prints what the shared object makes of each argument.
#include <cstdio>
#include <string>

std::string pluginNormalise(const char* text);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    std::printf("%s\n", pluginNormalise(argv[i]).c_str());
  return 0;
}
