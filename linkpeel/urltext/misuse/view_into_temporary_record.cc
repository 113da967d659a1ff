// SPDX-License-Identifier: MIT
// The record inside a temporary Result dies at the end of the statement,
// and every view into it with it: its path() is then a FieldCopy, which
// becomes a std::string but no std::string_view.
// expect-error: conversion from|no viable conversion
#include <string_view>

#include "linkpeel/urltext/parse.h"

using linkpeel::urltext::parseURLText;

int main() {
#ifdef LINKPEEL_MISUSE
  std::string_view path = parseURLText("ftp://h/p").value().path();
#else
  auto parsed = parseURLText("ftp://h/p");
  std::string_view path = parsed.value().path();
#endif
  return path == "/p" ? 0 : 1;
}
