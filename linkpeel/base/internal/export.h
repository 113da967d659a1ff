// SPDX-License-Identifier: MIT
// Not part of the interface: the attribute the base library's public headers
// put on what it exports. Installed because they include it.
//
// The library is built with hidden visibility, so a shared build exports
// exactly the declarations marked LINKPEEL_BASE_API, and a static build
// linked into a shared object keeps the rest private.
#ifndef LINKPEEL_BASE_INTERNAL_EXPORT_H_
#define LINKPEEL_BASE_INTERNAL_EXPORT_H_

#if defined(__GNUC__) || defined(__clang__)
#define LINKPEEL_BASE_API __attribute__((visibility("default")))
#else
#define LINKPEEL_BASE_API
#endif

#endif  // LINKPEEL_BASE_INTERNAL_EXPORT_H_
