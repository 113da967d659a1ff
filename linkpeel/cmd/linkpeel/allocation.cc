// SPDX-License-Identifier: MIT
// The tool's operator new and delete. A run allocates a few kilobytes and
// ends soon after; taking them from a static block saves the allocator's
// start (its system calls, and the pages of its own bookkeeping, each a
// page fault that costs microseconds in a virtual machine) and the frees
// before the exit. Untouched pages of the block cost nothing. What does not
// fit, a long URL's text say, comes from malloc as before.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

alignas(kAlignment) unsigned char block[kBlockSize];
std::size_t used = 0;
// Where the newest allocation starts, while it is the newest: freeing it
// gives its room back, as a string that grows frees its old buffer first.
std::size_t newest = kBlockSize;

bool inBlock(const void* pointer) {
  const auto* byte = static_cast<const unsigned char*>(pointer);
  return byte >= block && byte < block + kBlockSize;
}

}  // namespace

void* operator new(std::size_t size) {
  // Rounded up to the alignment; a zero-sized block still takes room, so
  // that each one has an address of its own.
  const std::size_t taken =
      size == 0 ? kAlignment : (size + kAlignment - 1) & ~(kAlignment - 1);
  if (taken >= size && taken <= kBlockSize - used) {
    newest = used;
    used += taken;
    return block + newest;
  }
  // As the library's operator new does: until malloc meets the request, the
  // new handler is asked to make room or to end the run (the tool's writes
  // its record); without one, and without exceptions, the run ends here.
  for (;;) {
    if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) std::abort();
    handler();
  }
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* pointer) noexcept {
  if (!inBlock(pointer)) {
    std::free(pointer);
    return;
  }
  if (static_cast<unsigned char*>(pointer) == block + newest) {
    used = newest;
    newest = kBlockSize;
  }
}

void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete(void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}
