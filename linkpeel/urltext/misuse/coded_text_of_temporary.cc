// SPDX-License-Identifier: MIT
// A view of the CodedText inside a temporary Result dies with it when the
// text was decoded into a string of its own: its view() is then a
// FieldCopy, which becomes a std::string but no std::string_view.
// expect-error: conversion from|no viable conversion
#include <string_view>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::Mode;
using linkpeel::urltext::percentDecodeView;

int main() {
#ifdef LINKPEEL_MISUSE
  std::string_view view = percentDecodeView("a%41", Mode::kPath).value().view();
#else
  auto decoded = percentDecodeView("a%41", Mode::kPath);
  std::string_view view = decoded.value().view();
#endif
  return view == "aA" ? 0 : 1;
}
