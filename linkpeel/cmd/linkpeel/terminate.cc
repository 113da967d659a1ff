// SPDX-License-Identifier: MIT
// The tool is built without exceptions and never throws, so std::terminate
// can only be reached from inside the C++ library (an allocation it cannot
// satisfy, say). The library's default handler prints the exception's type
// first, and for that a statically linked binary carries its demangler and
// formatted stdio: some 46 KB of text, mapped into every run for a message
// that a correct run never prints. This definition stands in for it; the
// process still ends by SIGABRT.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
