#include "hosts/terminal/cell_diff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbilux {
namespace {

// The PC numbers its colours blue first (1 blue, 4 red); ANSI red first.
constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint32_t AnsiColour(uint8_t pc, uint32_t dark, uint32_t bright) {
  return (pc < 8 ? dark : bright) + kAnsiOfPc[pc & 7u];
}

// Entry n of the 256-colour palette, for n from 16 up.
Rgb Palette256Entry(int n) {
  if (n >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (n - 232));
    return Rgb{grey, grey, grey};
  }
  static constexpr uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = n - 16;
  return Rgb{kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

// What a terminal's cell holds where it is not known.
constexpr Cell kUnknownCell{U'\0', 0xFF, 0xFF};

size_t Digits(uint32_t value) {
  if (value < 10) return 1;
  if (value < 100) return 2;
  if (value < 1000) return 3;
  size_t digits = 4;
  for (value /= 10000; value != 0; value /= 10) ++digits;
  return digits;
}

size_t Utf8Length(char32_t point) {
  const auto p = static_cast<uint32_t>(point);
  return p < 0x80 ? 1 : p < 0x800 ? 2 : p < 0x10000 ? 3 : 4;
}

// The bytes of ESC [ n FINAL, with n left out where it is 1 and `one` may be.
size_t CsiBytes(int n, bool one) {
  return 3 + (one && n == 1 ? 0 : Digits(static_cast<uint32_t>(n)));
}

}  // namespace

// Appends to a buffer, or only counts what it would append.
class CellDiff::Sink {
 public:
  explicit Sink(ByteBuffer* out) : out_(out) {}
  void Append(std::string_view text) {
    bytes_ += text.size();
    if (out_ != nullptr) out_->Append(text);
  }
  void Char(char c) {
    ++bytes_;
    if (out_ != nullptr) out_->AppendChar(c);
  }
  void Number(uint32_t value) {
    bytes_ += Digits(value);
    if (out_ != nullptr) out_->AppendNumber(value);
  }
  void Glyph(char32_t point) {
    bytes_ += Utf8Length(point);
    if (out_ != nullptr) out_->AppendUtf8(point);
  }
  // ESC [ n FINAL, n left out where it is 1 and `one` may be.
  void Csi(int n, bool one, char final) {
    Append("\x1b[");
    if (!(one && n == 1)) Number(static_cast<uint32_t>(n));
    Char(final);
  }
  bool Counting() const { return out_ == nullptr; }
  size_t Bytes() const { return bytes_; }

 private:
  ByteBuffer* out_;
  size_t bytes_ = 0;
};

ColourDepth ColourDepthOf(const char* colourTerm, const char* term) {
  const std::string_view colours = colourTerm != nullptr ? colourTerm : "";
  if (colours == "truecolor" || colours == "24bit") return ColourDepth::TrueColour;
  const std::string_view name = term != nullptr ? term : "";
  if (name.find("256col") != std::string_view::npos) return ColourDepth::Palette256;
  return ColourDepth::Sixteen;
}

uint8_t Nearest256(const Rgb& want) {
  int best = 16;
  int bestDistance = INT32_MAX;
  for (int n = 16; n < 256; ++n) {
    const Rgb have = Palette256Entry(n);
    const int dr = have.r - want.r, dg = have.g - want.g, db = have.b - want.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = n;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

CellDiff::CellDiff(ColourDepth depth)
    : depth_(depth),
      nearest256_(MapPalette<uint8_t>(Nearest256)),
      terminal_(std::make_unique<Cell[]>(kMaxCells)),
      changed_(std::make_unique<Place[]>(kMaxCells)),
      targets_(std::make_unique<Cell[]>(kMaxCells)),
      byColour_(std::make_unique<uint32_t[]>(kMaxCells)) {
  std::fill_n(terminal_.get(), kMaxCells, kUnknownCell);
}

void CellDiff::ForgetColours() {
  pen_.coloursKnown = false;
  rowOrderKnown_ = false;
  std::fill_n(terminal_.get(), kMaxCells, kUnknownCell);
}

bool CellDiff::SameColours(const Pen& pen, const Cell& cell) const {
  if (depth_ == ColourDepth::None) return true;
  return pen.coloursKnown && cell.foreground == pen.foreground && cell.background == pen.background;
}

void CellDiff::SetColours(Pen& pen, uint8_t foreground, uint8_t background, Sink& out) const {
  if (depth_ == ColourDepth::None) return;
  const bool foregroundChanges = !pen.coloursKnown || foreground != pen.foreground;
  const bool backgroundChanges = !pen.coloursKnown || background != pen.background;
  if (!foregroundChanges && !backgroundChanges) return;
  out.Append("\x1b[");
  bool first = true;
  const auto separate = [&] {
    if (!first) out.Char(';');
    first = false;
  };
  const auto rgb = [&](uint8_t colour) {
    const Rgb& c = kPalette[colour & 15u];
    out.Number(c.r);
    out.Char(';');
    out.Number(c.g);
    out.Char(';');
    out.Number(c.b);
  };
  const auto colour = [&](uint8_t pc, bool isForeground) {
    separate();
    switch (depth_) {
      case ColourDepth::None: return;
      case ColourDepth::Sixteen:
        out.Number(isForeground ? AnsiColour(pc, 30, 90) : AnsiColour(pc, 40, 100));
        return;
      case ColourDepth::Palette256:
        out.Append(isForeground ? "38;5;" : "48;5;");
        out.Number(nearest256_[pc & 15u]);
        return;
      case ColourDepth::TrueColour:
        out.Append(isForeground ? "38;2;" : "48;2;");
        rgb(pc);
        return;
    }
  };
  if (foregroundChanges) colour(foreground, true);
  if (backgroundChanges) colour(background, false);
  out.Char('m');
  pen.coloursKnown = true;
  pen.foreground = foreground;
  pen.background = background;
}

// The bytes of writing over the cells from the cursor up to `column` of its
// row as the terminal shows them, or the largest size_t where one is not
// known or is in other colours than those in force.
size_t CellDiff::GapBytes(const Pen& pen, int row, int column) const {
  constexpr size_t kNever = std::numeric_limits<size_t>::max();
  // No gap costs more than the longest move, so a long one is not looked at.
  constexpr size_t kLongest = 12;
  const int r = row - top_ - 1;
  if (pen.column <= left_ || r < 0 || r >= rows_ || column - left_ - 1 > columns_) return kNever;
  size_t bytes = 0;
  for (int c = pen.column - left_ - 1; c < column - left_ - 1; ++c) {
    const Cell& shown = terminal_[static_cast<size_t>(r * columns_ + c)];
    if (shown.glyph == U'\0' || !SameColours(pen, shown)) return kNever;
    bytes += Utf8Length(shown.glyph);
    if (bytes > kLongest) return kNever;
  }
  return bytes;
}

// Moves the cursor in the fewest bytes: an absolute CUP, or a move across
// (CR, CUF, CUB, backspaces, CHA, or the gap written over) and then one down
// or up (line feeds, CUD, CUU, VPA). Line feeds never scroll: the cursor is
// above the row it moves to. Where the column is not known (after the last
// column, where the terminal may be about to wrap) the move across is one
// that sets it outright.
void CellDiff::MoveTo(Pen& pen, int row, int column, Sink& out) const {
  if (pen.row == row && pen.column == column) return;
  const size_t cup = 3 + (row > 1 ? Digits(static_cast<uint32_t>(row)) : 0) +
                     (column > 1 ? 1 + Digits(static_cast<uint32_t>(column)) : 0);
  if (pen.row != 0) {
    const auto [across, acrossBytes] = PlanAcross(pen, row, column);
    const auto [down, downBytes] = PlanDown(pen.row, row);
    if (acrossBytes + downBytes < cup) {
      MoveAcross(pen, across, row, column, out);
      MoveDown(pen, down, row, out);
      return;
    }
  }
  out.Append("\x1b[");
  if (row > 1) out.Number(static_cast<uint32_t>(row));
  if (column > 1) {
    out.Char(';');
    out.Number(static_cast<uint32_t>(column));
  }
  out.Char('H');
  pen.row = row;
  pen.column = column;
}

// On a tie the earlier kind is taken: a relative move before an absolute
// one, a move before writing the gap over.
std::pair<CellDiff::Across, size_t> CellDiff::PlanAcross(const Pen& pen, int row,
                                                         int column) const {
  if (pen.column == column) return {Across::Stay, 0};
  Across across = Across::Column;
  size_t bytes = std::numeric_limits<size_t>::max();
  const auto consider = [&](Across kind, size_t cost) {
    if (cost < bytes) {
      across = kind;
      bytes = cost;
    }
  };
  if (pen.column > 0 && column > pen.column) {
    consider(Across::Forward, CsiBytes(column - pen.column, true));
  } else if (pen.column > 0) {
    consider(Across::Back, CsiBytes(pen.column - column, true));
  }
  if (column == 1) consider(Across::Return, 1);
  if (column > 1) consider(Across::ReturnForward, 1 + CsiBytes(column - 1, true));
  consider(Across::Column, CsiBytes(column, true));
  if (pen.column > column) consider(Across::Backspaces, static_cast<size_t>(pen.column - column));
  // Writing a gap over takes a byte a cell at least: where that is no
  // shorter, the cells are not looked at.
  if (pen.column > 0 && column > pen.column && row == pen.row &&
      static_cast<size_t>(column - pen.column) < bytes) {
    consider(Across::Gap, GapBytes(pen, row, column));
  }
  return {across, bytes};
}

std::pair<CellDiff::Down, size_t> CellDiff::PlanDown(int from, int row) {
  if (from == row) return {Down::Stay, 0};
  Down down = Down::Row;
  size_t bytes = std::numeric_limits<size_t>::max();
  const auto consider = [&](Down kind, size_t cost) {
    if (cost < bytes) {
      down = kind;
      bytes = cost;
    }
  };
  if (row > from) {
    consider(Down::Down, CsiBytes(row - from, true));
  } else {
    consider(Down::Up, CsiBytes(from - row, true));
  }
  consider(Down::Row, CsiBytes(row, true));
  if (row > from) consider(Down::LineFeeds, static_cast<size_t>(row - from));
  return {down, bytes};
}

void CellDiff::MoveAcross(Pen& pen, Across across, int row, int column, Sink& out) const {
  switch (across) {
    case Across::Stay: break;
    case Across::Return: out.Char('\r'); break;
    case Across::ReturnForward:
      out.Char('\r');
      out.Csi(column - 1, true, 'C');
      break;
    case Across::Forward: out.Csi(column - pen.column, true, 'C'); break;
    case Across::Back: out.Csi(pen.column - column, true, 'D'); break;
    case Across::Backspaces:
      for (int i = column; i < pen.column; ++i) out.Char('\b');
      break;
    case Across::Column: out.Csi(column, true, 'G'); break;
    case Across::Gap:
      for (int c = pen.column - left_ - 1; c < column - left_ - 1; ++c) {
        out.Glyph(terminal_[static_cast<size_t>((row - top_ - 1) * columns_ + c)].glyph);
      }
      break;
  }
  pen.column = column;
}

void CellDiff::MoveDown(Pen& pen, Down down, int row, Sink& out) {
  switch (down) {
    case Down::Stay: break;
    case Down::LineFeeds:
      for (int i = pen.row; i < row; ++i) out.Char('\n');
      break;
    case Down::Down: out.Csi(row - pen.row, true, 'B'); break;
    case Down::Up: out.Csi(pen.row - row, true, 'A'); break;
    case Down::Row: out.Csi(row, true, 'd'); break;
  }
  pen.row = row;
}

size_t CellDiff::Write(const uint32_t* order, ByteBuffer* out) {
  Sink sink(out);
  Pen pen = pen_;
  pen.row = pen.column = 0;  // the cursor is not known as a frame starts
  for (size_t k = 0; k < changeCount_; ++k) {
    const size_t which = order != nullptr ? order[k] : k;
    const Place place = changed_[which];
    const Cell& cell = targets_[which];
    const int row = top_ + place.row + 1;
    const int column = left_ + place.column + 1;
    MoveTo(pen, row, column, sink);
    SetColours(pen, cell.foreground, cell.background, sink);
    sink.Glyph(cell.glyph);
    if (out != nullptr) terminal_[static_cast<size_t>(place.row * columns_ + place.column)] = cell;
    pen.column = column - left_ < columns_ ? column + 1 : 0;
  }
  if (out != nullptr) pen_ = pen;
  return sink.Bytes();
}

uint8_t CellDiff::ColourKey(const Cell& cell) const {
  return depth_ == ColourDepth::None
             ? 0
             : static_cast<uint8_t>((cell.foreground & 15u) << 4 | (cell.background & 15u));
}

// The cells that changed and what each becomes, row by row, and how many
// there are of each pair of colours.
void CellDiff::FindChanges(Cell* shown, const Cell* next) {
  changeCount_ = 0;
  perColour_.fill(0);
  colours_ = 0;
  const auto width = static_cast<size_t>(columns_);
  const auto take = [&](int r, int c, size_t index) {
    Cell cell = next[index];
    shown[index] = cell;
    if (depth_ != ColourDepth::None) {
      if (cell.glyph == U' ' && rowOrderKnown_) cell.foreground = rowOrderForeground_;
      rowOrderKnown_ = true;
      rowOrderForeground_ = cell.foreground;
    }
    const uint8_t key = ColourKey(cell);
    if (perColour_[key]++ == 0) colourOrder_[colours_++] = key;
    changed_[changeCount_] = Place{static_cast<uint16_t>(r), static_cast<uint16_t>(c)};
    targets_[changeCount_] = cell;
    ++changeCount_;
  };
  // A cell compares as one word (it has no padding).
  static_assert(sizeof(Cell) == sizeof(uint64_t));
  for (int r = 0; r < rows_; ++r) {
    const size_t rowStart = static_cast<size_t>(r) * width;
    // Most rows are as they were: they are passed over whole.
    if (std::memcmp(shown + rowStart, next + rowStart, width * sizeof(Cell)) == 0) continue;
    int c = 0;
#if defined(__SSE2__)
    // Two cells at a time: most cells of a row that changed are as they were.
    for (; c + 1 < columns_; c += 2) {
      const size_t index = rowStart + static_cast<size_t>(c);
      const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + index));
      const __m128i is = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + index));
      const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(was, is));
      if (same == 0xFFFF) continue;
      if ((same & 0xFF) != 0xFF) take(r, c, index);
      if ((same >> 8) != 0xFF) take(r, c + 1, index + 1);
    }
#endif
    for (; c < columns_; ++c) {
      const size_t index = rowStart + static_cast<size_t>(c);
      uint64_t was = 0, is = 0;
      std::memcpy(&was, shown + index, sizeof was);
      std::memcpy(&is, next + index, sizeof is);
      if (was != is) take(r, c, index);
    }
  }
}

// Colour by colour: the colours in force first, the others as they come.
void CellDiff::SortByColour() {
  const auto begin = colourOrder_.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(colours_);
  const auto inForce = static_cast<uint8_t>((pen_.foreground & 15u) << 4 | (pen_.background & 15u));
  if (pen_.coloursKnown && perColour_[inForce] > 0) {
    std::rotate(begin, std::find(begin, end, inForce), end);
  }
  std::array<uint32_t, 256> start{};
  uint32_t at = 0;
  for (auto key = begin; key != end; ++key) {
    start[*key] = at;
    at += perColour_[*key];
  }
  for (size_t k = 0; k < changeCount_; ++k) {
    byColour_[start[ColourKey(targets_[k])]++] = static_cast<uint32_t>(k);
  }
}

size_t CellDiff::Encode(Cell* shown, const Cell* next, int columns, int rows, int left, int top,
                        ByteBuffer& out) {
  if (columns != columns_ || rows != rows_ || left != left_ || top != top_) {
    // Another layout: what the terminal shows is known no longer.
    std::fill_n(terminal_.get(), kMaxCells, kUnknownCell);
    columns_ = columns;
    rows_ = rows;
    left_ = left;
    top_ = top;
  }
  FindChanges(shown, next);
  if (changeCount_ == 0) return 0;
  if (colours_ == 1) return Write(nullptr, &out);
  // The frames of a flight are alike: the order that was the shorter is
  // written alone, and both are tried again every kTrialFrames frames, and
  // for a frame of few cells, which costs little.
  constexpr size_t kFewCells = 64;
  constexpr int kTrialFrames = 16;
  if (changeCount_ >= kFewCells && ++framesUntried_ < kTrialFrames) {
    if (rowOrderShorter_) return Write(nullptr, &out);
    SortByColour();
    return Write(byColour_.get(), &out);
  }
  framesUntried_ = 0;
  SortByColour();
  // Both orders are written, one after the other, and the longer is taken
  // back. The second sees the cells as the first left them; where it writes
  // a gap over with them, it writes what the cell ends up as anyway.
  const size_t head = out.Size();
  const Pen before = pen_;
  const size_t inColours = Write(byColour_.get(), &out);
  const Pen afterColours = pen_;
  pen_ = before;
  const size_t inRows = Write(nullptr, &out);
  rowOrderShorter_ = inRows < inColours;
  if (inRows < inColours) {
    std::memmove(out.Data() + head, out.Data() + head + inColours, inRows);
    out.Truncate(head + inRows);
    return inRows;
  }
  out.Truncate(head + inColours);
  pen_ = afterColours;
  return inColours;
}

}  // namespace orbilux
