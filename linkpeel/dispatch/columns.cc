// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/columns.h"

#include <algorithm>
#include <vector>

#include "linkpeel/base/utf8.h"

namespace linkpeel::dispatch {
namespace {

// Every cell of every line in one array; line i owns cells
// [firstCell[i], firstCell[i + 1]), the last of which is never padded.
struct Cells {
  std::vector<std::string_view> text;
  std::vector<std::size_t> width;  // what each cell is padded to
  std::vector<std::size_t> firstCell;
  bool endsWithLineFeed = false;

  std::size_t lines() const { return firstCell.size() - 1; }
  std::size_t count(std::size_t line) const {
    return firstCell[line + 1] - firstCell[line];
  }
  // Whether the cell in this column of the line is followed by a break.
  bool padded(std::size_t line, std::size_t column) const {
    return column + 1 < count(line);
  }
};

Cells splitCells(std::string_view text) {
  Cells cells;
  cells.endsWithLineFeed = !text.empty() && text.back() == '\n';
  if (cells.endsWithLineFeed) text.remove_suffix(1);
  cells.firstCell.push_back(0);
  if (text.empty() && !cells.endsWithLineFeed) return cells;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\t' && text[i] != '\n') continue;
    cells.text.push_back(text.substr(start, i - start));
    if (i == text.size() || text[i] == '\n')
      cells.firstCell.push_back(cells.text.size());
    start = i + 1;
  }
  cells.width.assign(cells.text.size(), 0);
  return cells;
}

// A column block is a run of consecutive lines whose cell in the column
// is padded; its cells are padded to the widest of them plus two.
void measureColumn(Cells& cells, std::size_t column) {
  for (std::size_t first = 0; first < cells.lines();) {
    if (!cells.padded(first, column)) {
      ++first;
      continue;
    }
    std::size_t end = first;
    std::size_t widest = 0;
    for (; end < cells.lines() && cells.padded(end, column); ++end) {
      widest = std::max(widest, base::countCodePoints(
                                    cells.text[cells.firstCell[end] + column]));
    }
    for (std::size_t line = first; line < end; ++line) {
      cells.width[cells.firstCell[line] + column] = widest + 2;
    }
    first = end;
  }
}

}  // namespace

std::string alignColumns(std::string_view text) {
  Cells cells = splitCells(text);
  std::size_t columns = 0;
  for (std::size_t line = 0; line < cells.lines(); ++line) {
    columns = std::max(columns, cells.count(line));
  }
  for (std::size_t column = 0; column + 1 < columns; ++column) {
    measureColumn(cells, column);
  }

  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t line = 0; line < cells.lines(); ++line) {
    if (line > 0) out += '\n';
    for (std::size_t c = cells.firstCell[line]; c < cells.firstCell[line + 1];
         ++c) {
      out.append(cells.text[c]);
      if (c + 1 < cells.firstCell[line + 1]) {
        out.append(cells.width[c] - base::countCodePoints(cells.text[c]), ' ');
      }
    }
  }
  if (cells.endsWithLineFeed) out += '\n';
  return out;
}

}  // namespace linkpeel::dispatch
