// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext, not part of its interface: the attributes
// its public headers put on declarations. Installed because they include it.
//
// LINKPEEL_URLTEXT_API marks what the library exports. It is built with
// hidden visibility, so a shared build exports exactly these declarations,
// and a static build linked into a shared object keeps the rest private.
//
// LINKPEEL_URLTEXT_LIFETIME_BOUND marks a parameter (or, after the
// qualifiers of a member function, the object itself) that the result may
// point into, so that clang warns where that result outlives a temporary.
#ifndef LINKPEEL_URLTEXT_INTERNAL_ATTRIBUTES_H_
#define LINKPEEL_URLTEXT_INTERNAL_ATTRIBUTES_H_

#if defined(__GNUC__) || defined(__clang__)
#define LINKPEEL_URLTEXT_API __attribute__((visibility("default")))
#else
#define LINKPEEL_URLTEXT_API
#endif

#if defined(__clang__) && defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define LINKPEEL_URLTEXT_LIFETIME_BOUND [[clang::lifetimebound]]
#endif
#endif
#ifndef LINKPEEL_URLTEXT_LIFETIME_BOUND
#define LINKPEEL_URLTEXT_LIFETIME_BOUND
#endif

#endif  // LINKPEEL_URLTEXT_INTERNAL_ATTRIBUTES_H_
