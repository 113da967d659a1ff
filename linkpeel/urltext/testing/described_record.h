// SPDX-License-Identifier: MIT
// Test-only: every field of a record in one text, each quoted, so that
// records compare field by field in one comparison and a difference shows
// which field it is in.
#ifndef LINKPEEL_URLTEXT_TESTING_DESCRIBED_RECORD_H_
#define LINKPEEL_URLTEXT_TESTING_DESCRIBED_RECORD_H_

#include <string>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext_testing {

inline std::string describe(const urltext::URLRecord& r) {
  std::string out = "scheme=" + base::quoteText(r.scheme());
  out += " opaque=" + base::quoteText(r.opaque());
  if (const auto user = r.user()) {
    out += " user=" + base::quoteText(user->userName) + ":" +
           base::quoteText(user->password) + (user->passwordSet ? "(set)" : "");
  }
  out += " host=" + base::quoteText(r.host());
  out += " path=" + base::quoteText(r.path());
  out += " rawPath=" + base::quoteText(r.rawPath());
  out += r.forceQuery() ? " forceQuery" : "";
  out += " rawQuery=" + base::quoteText(r.rawQuery());
  out += " fragment=" + base::quoteText(r.fragment());
  return out;
}

}  // namespace linkpeel::urltext_testing

#endif  // LINKPEEL_URLTEXT_TESTING_DESCRIBED_RECORD_H_
