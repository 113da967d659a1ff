// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext, not part of its interface; installed
// because url_record.h includes it.
//
// The one buffer a URLRecord owns. Its size is known before the first byte
// is written, and most URLs are short, so short texts stay inline and a
// parse usually never touches the heap.
#ifndef LINKPEEL_URLTEXT_INTERNAL_FIXED_TEXT_H_
#define LINKPEEL_URLTEXT_INTERNAL_FIXED_TEXT_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace linkpeel::urltext::internal {

class FixedText {
 public:
  static constexpr std::size_t kInlineCapacity = 192;

  FixedText() = default;
  FixedText(const FixedText& other) { append(other.view()); }
  FixedText(FixedText&& other) noexcept { takeFrom(other); }
  FixedText& operator=(const FixedText& other) {
    if (this != &other) {
      clear();
      append(other.view());
    }
    return *this;
  }
  FixedText& operator=(FixedText&& other) noexcept {
    if (this != &other) {
      clear();
      takeFrom(other);
    }
    return *this;
  }

  // Makes room for at least capacity bytes in all.
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    std::memcpy(bigger.get(), writable(), size_);
    heap_ = std::move(bigger);
    capacity_ = capacity;
  }

  // Room for n more bytes, to be written at the returned position and then
  // committed.
  char* extend(std::size_t n) {
    if (size_ + n > capacity_)
      reserve(size_ + n > 2 * capacity_ ? size_ + n : 2 * capacity_);
    return writable() + size_;
  }
  void commit(std::size_t n) { size_ += n; }

  void append(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(extend(text.size()), text.data(), text.size());
    size_ += text.size();
  }

  std::size_t size() const { return size_; }
  // The bytes written so far, to be written over.
  char* writable() { return heap_ ? heap_.get() : inline_; }
  // How many bytes fit before the buffer must grow.
  std::size_t capacity() const { return capacity_; }
  const char* data() const { return heap_ ? heap_.get() : inline_; }
  std::string_view view() const { return {data(), size_}; }

 private:
  void clear() {
    heap_.reset();
    size_ = 0;
    capacity_ = kInlineCapacity;
  }
  void takeFrom(FixedText& other) {
    if (other.heap_) {
      heap_ = std::move(other.heap_);
      capacity_ = other.capacity_;
    } else {
      std::memcpy(inline_, other.inline_, other.size_);
    }
    size_ = other.size_;
    other.clear();
  }

  std::size_t size_ = 0;
  std::size_t capacity_ = kInlineCapacity;
  std::unique_ptr<char[]> heap_;
  char inline_[kInlineCapacity];
};

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_FIXED_TEXT_H_
