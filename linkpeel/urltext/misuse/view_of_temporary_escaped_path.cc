// SPDX-License-Identifier: MIT
// escapedPath of a named record gives a CodedText that may own its text: a
// view of it, taken before it is kept, would die with it. Its view() is a
// FieldCopy there, which becomes a std::string but no std::string_view.
// expect-error: conversion from|no viable conversion
#include <string>
#include <string_view>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"

using linkpeel::urltext::escapedPath;
using linkpeel::urltext::parseURLText;
using linkpeel::urltext::URLRecord;

int main() {
  const URLRecord url = *parseURLText("ftp://h/a b");
#ifdef LINKPEEL_MISUSE
  std::string_view path = escapedPath(url).view();
#else
  const std::string copy(escapedPath(url).view());
  std::string_view path = copy;
#endif
  return path == "/a%20b" ? 0 : 1;
}
