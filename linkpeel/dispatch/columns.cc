#include "linkpeel/dispatch/columns.h"

#include <algorithm>
#include <vector>

#include "linkpeel/urltext/utf8.h"

namespace linkpeel::dispatch {
namespace {

struct Line {
  std::vector<std::string_view> cells;  // the last one is never padded
  bool endsWithLineFeed;
};

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view()
                                         : text.substr(end + 1);
    Line split{{}, end != std::string_view::npos};
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
      split.cells.push_back(line.substr(0, tab));
      line.remove_prefix(tab + 1);
    }
    split.cells.push_back(line);
    lines.push_back(std::move(split));
  }
  return lines;
}

// Whether column of line is a cell that a break ends, and so is padded.
bool hasPaddedCell(const Line& line, std::size_t column) {
  return column + 1 < line.cells.size();
}

}  // namespace

std::string alignColumns(std::string_view text) {
  std::vector<Line> lines = splitLines(text);
  // widths[i][c]: the width line i's cell c is padded to.
  std::vector<std::vector<std::size_t>> widths(lines.size());
  std::size_t columns = 0;
  for (const Line& line : lines) columns = std::max(columns, line.cells.size());
  for (std::size_t column = 0; column + 1 < columns; ++column) {
    for (std::size_t first = 0; first < lines.size();) {
      if (!hasPaddedCell(lines[first], column)) {
        ++first;
        continue;
      }
      std::size_t end = first;
      std::size_t widest = 0;
      for (; end < lines.size() && hasPaddedCell(lines[end], column); ++end) {
        widest = std::max(widest,
                          urltext::countCodePoints(lines[end].cells[column]));
      }
      for (std::size_t i = first; i < end; ++i) {
        widths[i].resize(column + 1);
        widths[i][column] = std::max<std::size_t>(widest + 2, 1);
      }
      first = end;
    }
  }

  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    for (std::size_t c = 0; c < line.cells.size(); ++c) {
      out.append(line.cells[c]);
      if (c + 1 < line.cells.size()) {
        out.append(widths[i][c] - urltext::countCodePoints(line.cells[c]), ' ');
      }
    }
    if (line.endsWithLineFeed) out += '\n';
  }
  return out;
}

}  // namespace linkpeel::dispatch
