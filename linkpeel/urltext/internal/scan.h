// SPDX-License-Identifier: MIT
// Every scan of a URL's bytes, for the sources that use many of them; each
// header in scan/ holds one kind.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_H_

#include "linkpeel/urltext/internal/scan/authority.h"
#include "linkpeel/urltext/internal/scan/bits.h"
#include "linkpeel/urltext/internal/scan/block_classes.h"
#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/internal/scan/main_part.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/scan/plain.h"
#include "linkpeel/urltext/internal/scan/simd.h"

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_H_
