// gallery-pixels: reads colours out of a screenshot (X window dump) or a PNG.
//
//   gallery-pixels FILE size                         prints "W H"
//   gallery-pixels FILE at X Y                       prints the colour as RRGGBB
//   gallery-pixels FILE ink X0 Y0 X1 Y1 RRGGBB       prints how many pixels differ from RRGGBB
//   gallery-pixels FILE same X Y OTHER OX OY W H     prints how many pixels of the W x H area
//                                                    at X Y differ from OTHER's at OX OY
//   gallery-pixels FILE png OUT                      writes the image as a PNG (for a look)
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Loads one picture into a flat array of 0xRRGGBB values and answers one command about it.
// ReadImage picks the reader by file name, so the commands see the same Image whichever format it
// came from. Pixel x, y sits at index y * width + x, and main checks the coordinates it is given
// against the size before it indexes. The exit status is 0 with a result, 1 for an unreadable
// file, an area outside the picture or a failed write, and 2 for a wrong command line.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
};

// Puts the first byte highest: 00 00 01 02 gives 258. It does no bounds check, so the caller must
// know that at + 3 lies inside d.
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// Counts the zero bits below the mask's lowest set bit: 0x00FF00 gives 8. The test for a zero mask
// ends the loop, which would otherwise never find a set bit; the answer is then 0.
int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    s++;
  }
  return s;
}

// A TrueColor ZPixmap dump of 24 or 32 bits per pixel, as xwd writes it.
bool ReadXwd(const char* path, Image* out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last header field read below covers bytes 76 to 79, so this length covers each Be32 call.
  if (d.size() < 100) return false;
  uint32_t headerSize = Be32(d, 0), format = Be32(d, 8), width = Be32(d, 16),
           height = Be32(d, 20), byteOrder = Be32(d, 28), bpp = Be32(d, 44),
           bytesPerLine = Be32(d, 48), redMask = Be32(d, 56), greenMask = Be32(d, 60),
           blueMask = Be32(d, 64), colours = Be32(d, 76);
  if (format != 2 || (bpp != 24 && bpp != 32) || width > 16384 || height > 16384) return false;
  // The pixels follow the header and a colour table of 12 bytes an entry: a header of 100 bytes
  // and 256 colours put them at 3172.
  size_t pixels = size_t(headerSize) + size_t(colours) * 12;
  // A line may be longer than its pixels need, as padding, but not shorter. With the width capped
  // at 16384, width * 4 stays far from overflowing.
  if (pixels + size_t(bytesPerLine) * height > d.size() || bytesPerLine < width * (bpp / 8)) {
    return false;
  }
  out->width = int(width);
  out->height = int(height);
  out->rgb.resize(size_t(width) * height);
  int bytes = int(bpp / 8);
  for (uint32_t y = 0; y < height; y++) {
    for (uint32_t x = 0; x < width; x++) {
      const uint8_t* p = &d[pixels + size_t(y) * bytesPerLine + size_t(x) * bytes];
      uint32_t v = 0;
      for (int i = 0; i < bytes; i++) {
        // Byte order 0 means the lowest byte comes first: 56 34 12 00 gives 0x00123456, and so
        // does 00 12 34 56 in the other order.
        v |= uint32_t(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i));
      }
      uint32_t r = (v & redMask) >> Shift(redMask), g = (v & greenMask) >> Shift(greenMask),
               b = (v & blueMask) >> Shift(blueMask);
      out->rgb[size_t(y) * width + x] = r << 16 | g << 8 | b;
    }
  }
  return true;
}

bool ReadImage(const char* path, Image* out);

bool ReadPng(const char* path, Image* out) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path);
  // Cairo returns a surface object even when loading fails, so the status tells the outcome and
  // the failed surface is destroyed too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  cairo_surface_flush(s);
  out->width = cairo_image_surface_get_width(s);
  out->height = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  out->rgb.resize(size_t(out->width) * out->height);
  for (int y = 0; y < out->height; y++) {
    // The stride counts bytes and can exceed width * 4, so the row is found on the byte pointer
    // before the cast.
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    // The mask drops the top byte, so these values compare equal with the ones ReadXwd builds.
    for (int x = 0; x < out->width; x++) out->rgb[size_t(y) * out->width + x] = row[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(s);
  return true;
}

bool ReadImage(const char* path, Image* out) {
  size_t len = strlen(path);
  bool png = len > 4 && strcmp(path + len - 4, ".png") == 0;
  return png ? ReadPng(path, out) : ReadXwd(path, out);
}

int Usage() {
  fprintf(stderr,
          "usage: gallery-pixels FILE (size | at X Y | ink X0 Y0 X1 Y1 RRGGBB |"
          " same X Y OTHER OX OY W H)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  Image img;
  if (!ReadImage(argv[1], &img)) {
    fprintf(stderr, "gallery-pixels: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string cmd = argv[2];
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < img.width && y < img.height; };
  if (cmd == "size" && argc == 3) {
    printf("%d %d\n", img.width, img.height);
    return 0;
  }
  if (cmd == "at" && argc == 5) {
    int x = atoi(argv[3]), y = atoi(argv[4]);
    if (!inside(x, y)) return 1;
    printf("%06X\n", img.rgb[size_t(y) * img.width + x]);
    return 0;
  }
  if (cmd == "ink" && argc == 8) {
    int x0 = atoi(argv[3]), y0 = atoi(argv[4]), x1 = atoi(argv[5]), y1 = atoi(argv[6]);
    uint32_t bg = uint32_t(strtoul(argv[7], nullptr, 16));
    // X1 and Y1 are exclusive: 0 0 10 10 covers 100 pixels, and X1 may equal the width.
    if (!inside(x0, y0) || !inside(x1 - 1, y1 - 1) || x1 <= x0 || y1 <= y0) return 1;
    long n = 0;
    for (int y = y0; y < y1; y++) {
      for (int x = x0; x < x1; x++) n += img.rgb[size_t(y) * img.width + x] != bg;
    }
    printf("%ld\n", n);
    return 0;
  }
  if (cmd == "same" && argc == 10) {
    Image other;
    if (!ReadImage(argv[5], &other)) return 1;
    int x = atoi(argv[3]), y = atoi(argv[4]), ox = atoi(argv[6]), oy = atoi(argv[7]),
        w = atoi(argv[8]), h = atoi(argv[9]);
    bool otherInside = ox >= 0 && oy >= 0 && ox + w <= other.width && oy + h <= other.height;
    // With w and h positive, checking two opposite corners is enough for the whole rectangle.
    if (w <= 0 || h <= 0 || !inside(x, y) || !inside(x + w - 1, y + h - 1) || !otherInside) {
      return 1;
    }
    long n = 0;
    for (int j = 0; j < h; j++) {
      for (int i = 0; i < w; i++) {
        n += img.rgb[size_t(y + j) * img.width + x + i] !=
             other.rgb[size_t(oy + j) * other.width + ox + i];
      }
    }
    printf("%ld\n", n);
    return 0;
  }
  if (cmd == "png" && argc == 4) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.width, img.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; y++) {
      // RGB24 keeps each pixel in 32 bits with the colour in the low 24, so a row is copied
      // unchanged, but row by row because of the stride.
      memcpy(data + size_t(y) * stride, &img.rgb[size_t(y) * img.width], size_t(img.width) * 4);
    }
    // Cairo must be told that the pixels were written behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, argv[3]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok ? 0 : 1;
  }
  return Usage();
}
