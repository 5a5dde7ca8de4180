// The image-file readers: what each format gives, and how damaged files are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win.h"

namespace tarn::win {
namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(ReadWholeFile((std::string(TARN_GUI_FIXTURES) + "/" + name).c_str(), 1 << 20, &bytes))
      << name;
  return bytes;
}

uint32_t At(const DecodedImage& im, int x, int y) {
  return im.argb[size_t(y) * size_t(im.width) + size_t(x)];
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// The fixtures are 5 x 3 (make_images.py): indexed pixels use (x + 2y) mod colours with
// table entry i = (37i, 91i, 255 - 13i); direct pixels are (50x, 80y, 200 - 30x).
uint32_t TableColour(int i) {
  return 0xFF000000u | (uint32_t(37 * i & 0xFF) << 16) | (uint32_t(91 * i & 0xFF) << 8) |
         uint32_t((255 - 13 * i) & 0xFF);
}
uint32_t Direct(int x, int y) {
  return 0xFF000000u | (uint32_t(50 * x) << 16) | (uint32_t(80 * y) << 8) | uint32_t(200 - 30 * x);
}

TEST(BmpReader, EveryDepthAndHeaderGivesTheSamePixels) {
  struct Case {
    const char* file;
    int colours;  // 0: direct colour
    uint32_t precision;  // per-channel bits lost by 16-bit formats
  } cases[] = {
      {"rgb1.bmp", 2, 0},      {"rgb4.bmp", 16, 0},       {"rgb8.bmp", 20, 0},
      {"core4.bmp", 16, 0},    {"used4.bmp", 3, 0},       {"gap8.bmp", 4, 0},
      {"rgb24.bmp", 0, 0},     {"core24.bmp", 0, 0},      {"topdown24.bmp", 0, 0},
      {"rgb32.bmp", 0, 0},     {"bitfields32.bmp", 0, 0}, {"rgb16.bmp", 0, 8},
      {"bitfields16.bmp", 0, 8}, {"v4alpha32.bmp", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = Fixture(c.file);
    DecodedImage im;
    std::string why;
    ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), &im, &why)) << why;
    ASSERT_EQ(im.width, 5);
    ASSERT_EQ(im.height, 3);
    for (int y = 0; y < 3; y++) {
      for (int x = 0; x < 5; x++) {
        uint32_t want = c.colours ? TableColour((x + 2 * y) % c.colours) : Direct(x, y);
        uint32_t got = At(im, x, y);
        if (std::string(c.file) == "v4alpha32.bmp") {
          EXPECT_EQ(got >> 24, x ? 0xFFu : 0u);
          got |= 0xFF000000u;
        }
        for (int sh = 0; sh < 32; sh += 8) {
          int diff = int((got >> sh) & 0xFF) - int((want >> sh) & 0xFF);
          EXPECT_LE(std::abs(diff), int(c.precision)) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(im.alpha, std::string(c.file) == "v4alpha32.bmp");
    EXPECT_EQ(im.palette.size(), size_t(c.colours));
  }
}

TEST(BmpReader, RunLengthRowsFillFromTheBottom) {
  std::vector<uint8_t> bytes = Fixture("rle8.bmp");
  DecodedImage im;
  ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), &im, nullptr));
  ASSERT_EQ(im.width, 5);
  ASSERT_EQ(im.height, 2);
  // Bottom row: 1 1 1 2 2; top row: absolute run 4 5 6, the rest colour 0.
  const int bottom[] = {1, 1, 1, 2, 2}, top[] = {4, 5, 6, 0, 0};
  for (int x = 0; x < 5; x++) {
    EXPECT_EQ(At(im, x, 1), TableColour(bottom[x])) << x;
    EXPECT_EQ(At(im, x, 0), TableColour(top[x])) << x;
  }
}

TEST(BmpReader, DamagedFilesAreRefusedAndLeaveNothing) {
  // rgb24.bmp: 14-byte file header, 40-byte info header, 3 rows of 16 bytes at offset 54.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"not BM", [](auto& b) { b[0] = 'X'; }},
      {"cut inside the header", [](auto& b) { b.resize(30); }},
      {"last row cut by one byte", [](auto& b) { b.pop_back(); }},
      {"pixel offset past the end", [](auto& b) { Put32(b, 10, 0xFFFFFFF0u); }},
      {"pixel offset into the header", [](auto& b) { Put32(b, 10, 20); }},
      {"unknown header size", [](auto& b) { Put32(b, 14, 20); }},
      {"header size past the end", [](auto& b) { Put32(b, 14, 124); }},
      {"zero width", [](auto& b) { Put32(b, 18, 0); }},
      {"negative width", [](auto& b) { Put32(b, 18, 0xFFFFFFFBu); }},
      {"huge height", [](auto& b) { Put32(b, 22, 0x7FFFFFFF); }},
      {"most negative height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
      {"two planes", [](auto& b) { Put16(b, 26, 2); }},
      {"seven bits per pixel", [](auto& b) { Put16(b, 28, 7); }},
      {"JPEG compression", [](auto& b) { Put32(b, 30, 4); }},
      {"bit fields on 24 bits", [](auto& b) { Put32(b, 30, 3); }},
      {"colour table past the end", [](auto& b) { Put32(b, 46, 256); }},
      {"more colours than 2^bpp", [](auto& b) { Put16(b, 28, 1), Put32(b, 46, 3); }},
      {"wide rows need more bytes", [](auto& b) { Put32(b, 18, 6); }},
  };
  std::vector<uint8_t> good = Fixture("rgb24.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    DecodedImage im;
    im.width = 7;
    std::string why;
    EXPECT_FALSE(DecodeBmp(bytes.data(), bytes.size(), &im, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(im.width, 0);
    EXPECT_EQ(im.height, 0);
    EXPECT_TRUE(im.argb.empty());
  }
  // Bit fields whose masks are all zero, and masks cut off by the end of the file.
  std::vector<uint8_t> fields = Fixture("bitfields32.bmp");
  std::vector<uint8_t> zero = fields;
  for (size_t i = 54; i < 66; i++) zero[i] = 0;
  DecodedImage im;
  EXPECT_FALSE(DecodeBmp(zero.data(), zero.size(), &im, nullptr));
  EXPECT_FALSE(DecodeBmp(fields.data(), 60, &im, nullptr));
  // A 42-byte header naming bit fields: its masks would lie past the header and the file.
  // (a copy of exactly that length, so the sanitizer sees a read past it)
  std::vector<uint8_t> shortHeader(fields.begin(), fields.begin() + 14 + 50);
  Put32(shortHeader, 14, 42);
  EXPECT_FALSE(DecodeBmp(shortHeader.data(), shortHeader.size(), &im, nullptr));
}

TEST(IconReader, EntriesOfEveryKind) {
  struct Case {
    const char* file;
    int want;
    int width, height;
    bool alpha;
  } cases[] = {
      {"icon1.ico", 32, 8, 2, false}, {"icon4.ico", 32, 4, 4, false},
      {"icon8.ico", 32, 4, 4, false}, {"icon24.ico", 32, 3, 3, false},
      {"icon32.ico", 32, 3, 3, true}, {"png.ico", 32, 4, 4, true},
      // Without an entry of the asked size the last one is used; with one, that one.
      {"two.ico", 32, 3, 3, false},   {"two.ico", 2, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.want));
    std::vector<uint8_t> bytes = Fixture(c.file);
    DecodedImage im;
    std::string why;
    ASSERT_TRUE(DecodeIconFile(bytes.data(), bytes.size(), c.want, c.want, &im, &why)) << why;
    EXPECT_EQ(im.width, c.width);
    EXPECT_EQ(im.height, c.height);
    EXPECT_EQ(im.alpha, c.alpha);
    ASSERT_EQ(im.mask.size(), size_t(c.width * c.height));
    // The top-left pixel is the transparent one (the mask, or alpha 0 for PNG).
    EXPECT_EQ(im.mask[0], 1);
    EXPECT_EQ(im.mask[1], 0);
    HICON icon = IconFromImage(im);
    EXPECT_TRUE(icon);
    DestroyIcon(icon);
  }
  std::vector<uint8_t> cur = Fixture("hand.cur");
  DecodedImage im;
  ASSERT_TRUE(DecodeIconFile(cur.data(), cur.size(), 32, 32, &im, nullptr));
  EXPECT_EQ(im.hotX, 2);
  EXPECT_EQ(im.hotY, 1);
  EXPECT_EQ(At(im, 1, 0) & 0xFFFFFF, 0x3200AAu);  // (50, 0, 200 - 30)
}

TEST(IconReader, DamagedFilesAreRefused) {
  // icon24.ico: 6-byte header, one 16-byte entry (size at 14, offset at 18), image at 22.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"no header", [](auto& b) { b.resize(4); }},
      {"wrong type", [](auto& b) { Put16(b, 2, 3); }},
      {"no entries", [](auto& b) { Put16(b, 4, 0); }},
      {"directory cut short", [](auto& b) { Put16(b, 4, 9); }},
      {"image past the end", [](auto& b) { Put32(b, 14, 4000); }},
      {"offset past the end", [](auto& b) { Put32(b, 18, 0xFFFFFFF0u); }},
      {"image inside the directory", [](auto& b) { Put32(b, 18, 2); }},
      {"core header", [](auto& b) { Put32(b, 22, 12); }},
      {"too wide", [](auto& b) { Put32(b, 26, 300); }},
      {"one stored row", [](auto& b) { Put32(b, 30, 1); }},
      {"mask cut short", [](auto& b) { Put32(b, 14, 40 + 36 - 1); }},
  };
  std::vector<uint8_t> good = Fixture("icon24.ico");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    DecodedImage im;
    std::string why;
    EXPECT_FALSE(DecodeIconFile(bytes.data(), bytes.size(), 32, 32, &im, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(im.width, 0);
    EXPECT_TRUE(im.argb.empty());
    EXPECT_TRUE(im.mask.empty());
  }
  // A PNG entry is checked for its size before it is decoded, and for damage after.
  std::vector<uint8_t> png = Fixture("png.ico");
  std::vector<uint8_t> big = png;
  big[22 + 16 + 2] = 0x01;  // width 0x104 = 260
  DecodedImage im;
  EXPECT_FALSE(DecodeIconFile(big.data(), big.size(), 32, 32, &im, nullptr));
  std::vector<uint8_t> broken = png;
  broken[broken.size() - 20] ^= 0xFF;
  EXPECT_FALSE(DecodeIconFile(broken.data(), broken.size(), 32, 32, &im, nullptr));
}

TEST(PictureReaders, JpegAndGif) {
  struct Case {
    const char* file;
    bool (*decode)(const uint8_t*, size_t, DecodedImage*, std::string*);
    int width, height;
    uint32_t topLeft;  // exact for GIF; JPEG within a lossy margin
  } cases[] = {
      {"gray8.jpg", DecodeJpeg, 8, 8, 0xFF000000u},
      {"colour.jpg", DecodeJpeg, 6, 4, 0xFFFF0000u},
      {"progressive.jpg", DecodeJpeg, 4, 4, 0xFFFF0000u},
      {"plain.gif", DecodeGif, 5, 3, 0xFFFF0000u},
      {"interlaced.gif", DecodeGif, 4, 9, 0xFFFF0000u},
      // Index 2 is transparent there: it shows white.
      {"transparent.gif", DecodeGif, 3, 3, 0xFFFF0000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = Fixture(c.file);
    DecodedImage im;
    std::string why;
    ASSERT_TRUE(c.decode(bytes.data(), bytes.size(), &im, &why)) << why;
    EXPECT_EQ(im.width, c.width);
    EXPECT_EQ(im.height, c.height);
    uint32_t got = At(im, 0, 0);
    for (int sh = 0; sh < 32; sh += 8) {
      EXPECT_NEAR(int((got >> sh) & 0xFF), int((c.topLeft >> sh) & 0xFF), 48) << sh;
    }
    // Garbage and a cut file are refused without a picture.
    for (size_t keep : {size_t(3), bytes.size() / 3}) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(keep));
      if (c.decode == DecodeJpeg && keep > 3) continue;  // a cut JPEG still shows its top
      DecodedImage bad;
      EXPECT_FALSE(c.decode(cut.data(), cut.size(), &bad, &why)) << keep;
      EXPECT_EQ(bad.width, 0);
    }
  }
  std::vector<uint8_t> gif = Fixture("interlaced.gif");
  DecodedImage im;
  ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), &im, nullptr));
  // Rows of an interlaced image land where they belong: pixel (x, y) has index (x + y) % 4.
  const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (int y = 0; y < 9; y++) {
    for (int x = 0; x < 4; x++) EXPECT_EQ(At(im, x, y), colours[(x + y) % 4]) << x << "," << y;
  }
  std::vector<uint8_t> tr = Fixture("transparent.gif");
  ASSERT_TRUE(DecodeGif(tr.data(), tr.size(), &im, nullptr));
  EXPECT_EQ(At(im, 2, 0), 0xFFFFFFFFu);  // index 2, transparent
  EXPECT_EQ(At(im, 1, 0), 0xFF00FF00u);
}

TEST(PictureReaders, DeclaredSizesAreBoundedBeforeDecoding) {
  std::vector<uint8_t> gif = Fixture("plain.gif");
  Put16(gif, 6, 0xFFFF);  // logical screen 65535 x 3 is fine, 65535 x 65535 is not
  Put16(gif, 8, 0xFFFF);
  DecodedImage im;
  std::string why;
  EXPECT_FALSE(DecodeGif(gif.data(), gif.size(), &im, &why));
  EXPECT_EQ(why, "GIF size out of range");
  std::vector<uint8_t> jpeg = Fixture("gray8.jpg");
  // The frame header (FFC0, or FFC1/FFC2) holds height and width after its precision byte.
  for (size_t i = 2; i + 9 < jpeg.size(); i++) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] & 0xFC) == 0xC0) {
      jpeg[i + 5] = 0x7F, jpeg[i + 6] = 0xFF, jpeg[i + 7] = 0x7F, jpeg[i + 8] = 0xFF;
      break;
    }
  }
  EXPECT_FALSE(DecodeJpeg(jpeg.data(), jpeg.size(), &im, &why));
  EXPECT_EQ(why, "JPEG size out of range");
}

}  // namespace
}  // namespace tarn::win
