// SPDX-License-Identifier: MIT
// The edits of QueryParams. A pair's name and value lie side by side in
// text_; an edit that replaces or removes pairs leaves their old bytes
// behind, and once those are the greater part text_ is written again, so
// that the bytes kept stay within twice those in use however long the
// edits go on.
#include <algorithm>
#include <cstdint>
#include <string>

#include "linkpeel/urltext/query.h"

namespace linkpeel::urltext {

bool QueryParams::inText(std::string_view text) const {
  const auto at = reinterpret_cast<std::uintptr_t>(text.data());
  const auto start = reinterpret_cast<std::uintptr_t>(text_.data());
  return !text.empty() && at >= start && at - start < text_.size();
}

void QueryParams::appendPair(std::string_view name, std::string_view value) {
  const std::size_t offset = text_.size();
  text_.reserve(offset + name.size() + value.size());
  text_.append(name).append(value);
  pairs_.push_back({offset, name.size(), value.size()});
}

void QueryParams::append(std::string_view name, std::string_view value) {
  if (inText(name) || inText(value)) {
    // Growing text_ would move what they point to.
    const std::string copy = std::string(name) + std::string(value);
    const std::string_view both(copy);
    appendPair(both.substr(0, name.size()), both.substr(name.size()));
    return;
  }
  appendPair(name, value);
}

void QueryParams::set(std::string_view name, std::string_view value) {
  if (inText(name) || inText(value)) {
    const std::string copy = std::string(name) + std::string(value);
    const std::string_view both(copy);
    set(both.substr(0, name.size()), both.substr(name.size()));
    return;
  }
  const auto named = [&](const Pair& p) {
    return std::string_view(text_.data() + p.offset, p.nameSize) == name;
  };
  const auto first = std::find_if(pairs_.begin(), pairs_.end(), named);
  if (first == pairs_.end()) {
    appendPair(name, value);
    return;
  }
  const std::size_t index = static_cast<std::size_t>(first - pairs_.begin());
  const auto later =
      std::remove_if(first + 1, pairs_.end(), [&](const Pair& p) {
        if (!named(p)) return false;
        unused_ += p.nameSize + p.valueSize;
        return true;
      });
  pairs_.erase(later, pairs_.end());
  // The name is written again beside the new value; the old pair's bytes
  // are left behind.
  const Pair old = pairs_[index];
  unused_ += old.nameSize + old.valueSize;
  const std::size_t offset = text_.size();
  text_.append(name).append(value);
  pairs_[index] = {offset, name.size(), value.size()};
  compactIfSparse();
}

std::size_t QueryParams::erase(std::string_view name) {
  const std::size_t before = pairs_.size();
  const auto gone =
      std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
        if (std::string_view(text_.data() + p.offset, p.nameSize) != name) {
          return false;
        }
        unused_ += p.nameSize + p.valueSize;
        return true;
      });
  pairs_.erase(gone, pairs_.end());
  compactIfSparse();
  return before - pairs_.size();
}

void QueryParams::compactIfSparse() {
  // Small leftovers are not worth a copy.
  constexpr std::size_t kSlack = 64;
  if (unused_ <= kSlack || unused_ * 2 <= text_.size()) return;
  std::string kept;
  kept.reserve(text_.size() - unused_);
  for (Pair& p : pairs_) {
    const std::size_t offset = kept.size();
    kept.append(text_, p.offset, p.nameSize + p.valueSize);
    p.offset = offset;
  }
  text_ = std::move(kept);
  unused_ = 0;
}

}  // namespace linkpeel::urltext
