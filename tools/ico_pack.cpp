// Packs square icons drawn by orbilux_icongen into one Windows icon file.
//
//   orbilux_icopack <icon.ico> <icon.png>...
//
// Icons up to 128 pixels are stored as 32-bit bitmaps with their mask, as
// every Windows reads them; larger ones as the PNG file itself, as Windows
// reads them since Vista.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLargestBitmap = 128;

int Fail(const std::string& message) {
  std::fprintf(stderr, "orbilux_icopack: %s\n", message.c_str());
  return 1;
}

struct Image {
  uint32_t side = 0;
  std::vector<uint8_t> data;  // what the icon file holds for it
};

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A BITMAPINFOHEADER, the colours bottom-up as BGRA and the mask (1 where
// transparent), rows padded to four bytes.
std::vector<uint8_t> Bitmap(const std::vector<uint8_t>& rgba, uint32_t side) {
  std::vector<uint8_t> out;
  const uint32_t maskRow = (side + 31) / 32 * 4;
  Put32(out, 40);
  Put32(out, side);
  Put32(out, side * 2);  // the colours and the mask
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, side * side * 4 + maskRow * side);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (uint32_t row = side; row-- > 0;) {
    for (uint32_t x = 0; x < side; ++x) {
      const uint8_t* p = &rgba[(row * side + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (uint32_t row = side; row-- > 0;) {
    std::vector<uint8_t> mask(maskRow, 0);
    for (uint32_t x = 0; x < side; ++x) {
      if (rgba[(row * side + x) * 4 + 3] == 0) mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

bool ReadIcon(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (file.empty() || !png_image_begin_read_from_memory(&png, file.data(), file.size())) {
    return false;
  }
  if (png.width != png.height || png.width > 256) {
    png_image_free(&png);
    return false;
  }
  image.side = png.width;
  if (image.side > kLargestBitmap) {
    png_image_free(&png);
    image.data = file;
    return true;
  }
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  const bool read = png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) != 0;
  png_image_free(&png);
  if (read) image.data = Bitmap(rgba, image.side);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: orbilux_icopack <icon.ico> <icon.png>...");
  std::vector<Image> images(static_cast<size_t>(argc - 2));
  for (size_t i = 0; i < images.size(); ++i) {
    const char* path = argv[i + 2];
    if (!ReadIcon(path, images[i])) return Fail(std::string("not a square icon: ") + path);
  }
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(images.size()));
  auto offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const Image& image : images) {
    out.push_back(static_cast<uint8_t>(image.side));  // 256 is written as 0
    out.push_back(static_cast<uint8_t>(image.side));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(image.data.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(image.data.size());
  }
  for (const Image& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return Fail(std::string("cannot write ") + argv[1]);
  const bool wrote = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0 || !wrote) return Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
