// JPEG pictures through libjpeg-turbo. Its errors come back by longjmp into DecodeJpeg's own
// frame, which therefore holds no object with a destructor between setjmp and the jump.
#include <csetjmp>
#include <cstdio>

// Ours first: jpeglib.h defines TRUE and FALSE as macros when they are not yet macros.
#include "platform/win/imagefile.h"

#include <jpeglib.h>

namespace tarn::win {

namespace {

// Scans beyond this are a damaged or hostile progressive file, not a picture.
constexpr int kMaxScans = 1000;

struct ErrorTrap {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progress;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr c) {
  auto* trap = reinterpret_cast<ErrorTrap*>(c->err);
  (*c->err->format_message)(c, trap->message);
  longjmp(trap->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings of a damaged file: the picture goes on

void OnProgress(j_common_ptr c) {
  if (!c->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > kMaxScans) {
    auto* trap = reinterpret_cast<ErrorTrap*>(c->err);
    snprintf(trap->message, sizeof trap->message, "too many scans");
    longjmp(trap->jump, 1);
  }
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, std::string* why) {
  *out = DecodedImage{};
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
    if (why) *why = "not a JPEG image";
    return false;
  }
  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
  cinfo.err = jpeg_std_error(&trap.pub);
  trap.pub.error_exit = OnError;
  trap.pub.emit_message = OnMessage;
  trap.message[0] = 0;
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out->argb.clear();
    out->width = out->height = 0;
    if (why) *why = trap.message[0] ? trap.message : "damaged JPEG image";
    return false;
  }
  jpeg_create_decompress(&cinfo);
  trap.progress.progress_monitor = OnProgress;
  cinfo.progress = &trap.progress;
  jpeg_mem_src(&cinfo, data, (unsigned long)size);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > unsigned(kMaxImageSide) || cinfo.image_height > unsigned(kMaxImageSide) ||
      int64_t(cinfo.image_width) * cinfo.image_height > kMaxImagePixels) {
    snprintf(trap.message, sizeof trap.message, "JPEG size out of range");
    longjmp(trap.jump, 1);
  }
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    snprintf(trap.message, sizeof trap.message, "CMYK JPEG images are not supported");
    longjmp(trap.jump, 1);
  }
  // BGRA bytes are 0xAARRGGBB words on this little-endian machine.
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  out->width = int(cinfo.output_width);
  out->height = int(cinfo.output_height);
  out->argb.resize(size_t(out->width) * size_t(out->height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->argb.data() +
                                              size_t(cinfo.output_scanline) * size_t(out->width));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace tarn::win
