// Turns an 8x14 PSF console font (PSF1 or PSF2, gzip-compressed or not) into
// the C++ table of code page 437 glyphs the emulated PC draws text with; or,
// with --coverage, a console font of any size into the table of the code
// page 437 characters it can show (the terminal's text on the Linux console).
//
//   orbilux_fontgen <font.psf.gz> <font_data.cpp>
//   orbilux_fontgen --coverage <font.psf.gz> <console_font_data.cpp>
//
// Each of the 256 characters takes the glyph the font's Unicode table gives
// for the character's code point. Characters the font lacks take a near
// equivalent: the half blocks and the dark shade are built from their
// definition, the two pointers use the font's triangles, and everything else
// shows '?' (a clear "no glyph": the font's own replacement glyph is its
// diamond, which would pass for a card suit). NUL and 255 are blank.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../src/pc/cp437.h"

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 14;
using Glyph = std::array<uint8_t, kHeight>;

struct Font {
  std::vector<Glyph> glyphs;
  std::map<uint32_t, size_t> glyphOf;  // Unicode code point -> glyph index
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "orbilux_fontgen: %s\n", message.c_str());
  return false;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& data) {
  gzFile file = gzopen(path, "rb");  // reads plain files as they are
  if (file == nullptr) return Fail(std::string("cannot open ") + path);
  std::array<uint8_t, 16384> chunk{};
  for (;;) {
    const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      int code = 0;
      const std::string why = gzerror(file, &code);
      gzclose(file);
      return Fail(std::string("cannot read ") + path + ": " + why);
    }
    if (got == 0) break;
    data.insert(data.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return true;
}

uint32_t Le16(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8;
}
uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return Le16(d, at) | Le16(d, at + 2) << 16;
}

void ReadGlyphs(const std::vector<uint8_t>& d, size_t at, size_t count, Font& font) {
  font.glyphs.resize(count);
  for (size_t g = 0; g < count; ++g) {
    for (size_t row = 0; row < kHeight; ++row) font.glyphs[g][row] = d[at + g * kHeight + row];
  }
}

// PSF1: 4-byte header; the Unicode table gives per glyph 16-bit code points,
// 0xFFFE before multi-character sequences, 0xFFFF at the end of the glyph.
// Without `glyphs` only the Unicode table is read, whatever the glyphs' size.
bool ParsePsf1(const std::vector<uint8_t>& d, bool glyphs, Font& font) {
  if (d.size() < 4) return Fail("truncated PSF1 header");
  const uint8_t mode = d[2];
  const size_t height = d[3];
  const size_t count = (mode & 0x01) != 0 ? 512 : 256;
  if (glyphs && height != kHeight) {
    return Fail("font is 8x" + std::to_string(height) + ", 8x14 is needed");
  }
  const size_t tableAt = 4 + count * height;
  if (d.size() < tableAt) return Fail("truncated PSF1 glyph data");
  if ((mode & 0x02) == 0) return Fail("font has no Unicode table");
  if (glyphs) ReadGlyphs(d, 4, count, font);
  size_t glyph = 0;
  bool inSequence = false;
  for (size_t at = tableAt; at + 1 < d.size() && glyph < count; at += 2) {
    const uint32_t value = Le16(d, at);
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (value == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      font.glyphOf.emplace(value, glyph);
    }
  }
  if (glyph < count) return Fail("truncated PSF1 Unicode table");
  return true;
}

// PSF2: 32-byte header; the Unicode table gives per glyph UTF-8 code points,
// 0xFE before multi-character sequences, 0xFF at the end of the glyph.
bool ParsePsf2(const std::vector<uint8_t>& d, bool glyphs, Font& font) {
  if (d.size() < 32) return Fail("truncated PSF2 header");
  const size_t headerSize = Le32(d, 8);
  const uint32_t flags = Le32(d, 12);
  const size_t count = Le32(d, 16);
  const size_t bytesPerGlyph = Le32(d, 20);
  const uint32_t height = Le32(d, 24);
  const uint32_t width = Le32(d, 28);
  if (glyphs && (width != kWidth || height != kHeight || bytesPerGlyph != kHeight)) {
    return Fail("font is " + std::to_string(width) + "x" + std::to_string(height) +
                ", 8x14 is needed");
  }
  if (count == 0 || count > 65536 || headerSize < 32) return Fail("bad PSF2 header");
  const size_t tableAt = headerSize + count * bytesPerGlyph;
  if (d.size() < tableAt) return Fail("truncated PSF2 glyph data");
  if ((flags & 0x01) == 0) return Fail("font has no Unicode table");
  if (glyphs) ReadGlyphs(d, headerSize, count, font);
  size_t glyph = 0;
  bool inSequence = false;
  size_t at = tableAt;
  while (at < d.size() && glyph < count) {
    const uint8_t lead = d[at];
    if (lead == 0xFF) {
      ++glyph;
      inSequence = false;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      inSequence = true;
      ++at;
      continue;
    }
    size_t length = 1;
    uint32_t point = lead;
    if (lead >= 0xF0) {
      length = 4;
      point = lead & 0x07u;
    } else if (lead >= 0xE0) {
      length = 3;
      point = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
      length = 2;
      point = lead & 0x1Fu;
    } else if (lead >= 0x80) {
      return Fail("bad UTF-8 in PSF2 Unicode table");
    }
    if (at + length > d.size()) return Fail("truncated PSF2 Unicode table");
    for (size_t k = 1; k < length; ++k) point = point << 6 | (d[at + k] & 0x3Fu);
    if (!inSequence) font.glyphOf.emplace(point, glyph);
    at += length;
  }
  if (glyph < count) return Fail("truncated PSF2 Unicode table");
  return true;
}

std::optional<Glyph> FontGlyph(const Font& font, uint32_t point) {
  const auto found = font.glyphOf.find(point);
  if (found == font.glyphOf.end()) return std::nullopt;
  return font.glyphs[found->second];
}

Glyph Rows(int first, int last, uint8_t bits) {
  Glyph glyph{};
  for (int row = first; row <= last; ++row) glyph[static_cast<size_t>(row)] = bits;
  return glyph;
}

// The glyph for `point` when the font has none, and a note saying what was used.
Glyph Substitute(const Font& font, uint32_t point, std::string& note) {
  switch (point) {
    case 0x2580: note = "built: upper half"; return Rows(0, kHeight / 2 - 1, 0xFF);
    case 0x2584: note = "built: lower half"; return Rows(kHeight / 2, kHeight - 1, 0xFF);
    case 0x258C: note = "built: left half"; return Rows(0, kHeight - 1, 0xF0);
    case 0x2590: note = "built: right half"; return Rows(0, kHeight - 1, 0x0F);
    case 0x2593:
      if (auto light = FontGlyph(font, 0x2591)) {
        note = "built: light shade inverted";
        for (uint8_t& row : *light) row = static_cast<uint8_t>(~row);
        return *light;
      }
      break;
    case 0x25BA:
      if (auto glyph = FontGlyph(font, 0x25B6)) {
        note = "font's U+25B6";
        return *glyph;
      }
      break;
    case 0x25C4:
      if (auto glyph = FontGlyph(font, 0x25C0)) {
        note = "font's U+25C0";
        return *glyph;
      }
      break;
    default: break;
  }
  if (auto question = FontGlyph(font, '?')) {
    note = "not in font: '?'";
    return *question;
  }
  note = "not in font: blank";
  return Glyph{};
}

bool WriteTable(const char* path, const char* fontPath, const Font& font) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return Fail(std::string("cannot write ") + path);
  const char* fontName = std::strrchr(fontPath, '/');
  fontName = fontName != nullptr ? fontName + 1 : fontPath;
  std::fprintf(out,
               "// Generated by orbilux_fontgen from %s. Do not edit.\n"
               "#include \"pc/font.h\"\n\n"
               "namespace orbilux {\n\n"
               "const std::array<Glyph, 256> kFont8x14 = {{\n",
               fontName);
  for (size_t character = 0; character < 256; ++character) {
    const uint32_t point = orbilux::kCp437ToUnicode[character];
    Glyph glyph{};
    std::string note;
    if (character == 0x00 || character == 0xFF) {
      note = "blank";
    } else if (auto found = FontGlyph(font, point)) {
      glyph = *found;
    } else {
      glyph = Substitute(font, point, note);
    }
    std::fprintf(out, "    {{");
    for (size_t row = 0; row < kHeight; ++row) {
      std::fprintf(out, "%s0x%02X", row == 0 ? "" : ", ", glyph[row]);
    }
    std::fprintf(out, "}},  // 0x%02zX U+%04X%s%s\n", character, point, note.empty() ? "" : " ",
                 note.c_str());
  }
  std::fprintf(out, "}};\n\n}  // namespace orbilux\n");
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !written) return Fail(std::string("cannot write ") + path);
  return true;
}

// Which code page 437 characters the font has a glyph for, by the code
// point kCp437ToUnicode gives them; NUL and 255 never count.
bool WriteCoverage(const char* path, const char* fontPath, const Font& font) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return Fail(std::string("cannot write ") + path);
  const char* fontName = std::strrchr(fontPath, '/');
  fontName = fontName != nullptr ? fontName + 1 : fontPath;
  std::fprintf(out,
               "// Generated by orbilux_fontgen --coverage from %s. Do not edit.\n"
               "#include \"hosts/terminal/console_font.h\"\n\n"
               "namespace orbilux {\n\n"
               "const std::array<bool, 256> kConsoleFontHas = {{\n",
               fontName);
  for (size_t character = 0; character < 256; ++character) {
    const uint32_t point = orbilux::kCp437ToUnicode[character];
    const bool has =
        character != 0x00 && character != 0xFF && font.glyphOf.find(point) != font.glyphOf.end();
    std::fprintf(out, "    %s,  // 0x%02zX U+%04X\n", has ? "true" : "false", character, point);
  }
  std::fprintf(out, "}};\n\n}  // namespace orbilux\n");
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !written) return Fail(std::string("cannot write ") + path);
  return true;
}

bool ParseFont(const char* path, bool glyphs, Font& font) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, data)) return false;
  if (data.size() >= 2 && data[0] == 0x36 && data[1] == 0x04) return ParsePsf1(data, glyphs, font);
  if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A &&
      data[3] == 0x86) {
    return ParsePsf2(data, glyphs, font);
  }
  return Fail(std::string(path) + " is not a PSF font");
}

}  // namespace

int main(int argc, char** argv) {
  const bool coverage = argc == 4 && std::strcmp(argv[1], "--coverage") == 0;
  if (argc != 3 && !coverage) {
    std::fprintf(stderr,
                 "usage: orbilux_fontgen <font.psf[.gz]> <out.cpp>\n"
                 "       orbilux_fontgen --coverage <font.psf[.gz]> <out.cpp>\n");
    return 2;
  }
  const char* fontPath = argv[coverage ? 2 : 1];
  const char* outPath = argv[coverage ? 3 : 2];
  Font font;
  if (!ParseFont(fontPath, !coverage, font)) return 1;
  const bool written =
      coverage ? WriteCoverage(outPath, fontPath, font) : WriteTable(outPath, fontPath, font);
  return written ? 0 : 1;
}
