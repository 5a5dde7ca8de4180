// The image classes: TIcon, and TBitmap, TJPeg and TGif over one bitmap-holding base. Each
// loads from a file or, by name or number, from the program's resources (then the system's).
// An image that belongs to a TPicture records its kind there when it changes.
#pragma once

#include <string>

#include "gui/core/graphic.h"
#include "platform/win/imagefile.h"
#include "platform/win/palette.h"

namespace tarn::gui {

class TPicture;

class TImage : public TGraphic {
 public:
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void Changed() override;

  // Loads the file (a failed load leaves the image empty); Changed runs either way.
  void loadFromFile(const std::string& file);
  // Deletes the handle the image owns and forgets its file, without Changed.
  virtual void empty() = 0;
  virtual bool hasHandle() const = 0;
  const std::string& fileName() const { return fileName_; }

  TPicture* picture = nullptr;  // the owning picture, if any
  char kindLetter = 0;          // what the picture records: 'B', 'I', 'J' or 'G'

 protected:
  virtual void loadBytes(const std::vector<uint8_t>& bytes) = 0;
  std::string fileName_;

 private:
  uint16_t loadMethod();
  uint16_t fileNameGetter();
};

class TIcon : public TImage {
 public:
  TIcon();
  void RegisterMethods(uint16_t cls) override;
  void SetNameText(const std::string& text) override;
  void SetNameId(int32_t id) override;
  void empty() override;
  bool hasHandle() const override { return handle_ != nullptr; }
  void Changed() override;

  win::HICON handle() const { return handle_; }
  void assign(const TIcon& other);

 protected:
  void loadBytes(const std::vector<uint8_t>& bytes) override;

 private:
  void loadResource(uintptr_t name);
  int32_t handleNumber() const { return int32_t(win::HandleValue(handle_)); }
  int32_t side() const { return 32; }  // icons always count as 32 x 32
  uint16_t assignMethod();

  win::HICON handle_ = nullptr;
  bool owned_ = false;  // made from a file: ours to destroy; resource icons are shared
};

class TBitmap : public TImage {
 public:
  TBitmap() : TBitmap("TBitmap", 'B', KIND_BITMAP) {}
  void RegisterMethods(uint16_t cls) override;
  void SetNameText(const std::string& text) override;
  void SetNameId(int32_t id) override;
  void empty() override;
  bool hasHandle() const override { return handle_ != nullptr; }

  win::HBITMAP handle() const { return handle_; }
  win::HPALETTE palette() const { return palette_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t maskColor() const { return maskColor_; }
  void setMaskColor(int32_t v);

 protected:
  TBitmap(const char* name, char letter, Kind kind);
  void loadBytes(const std::vector<uint8_t>& bytes) override;
  // Decodes the file's bytes; TBitmap reads BMP, TJPeg and TGif their formats.
  virtual bool decode(const std::vector<uint8_t>& bytes, win::DecodedImage* out);
  // Names a resource: TBitmap loads it; TJPeg and TGif only record the name.
  virtual void loadResource(uintptr_t name);
  void adopt(win::HBITMAP bitmap);

 private:
  int32_t handleNumber() const { return int32_t(win::HandleValue(handle_)); }

  win::HBITMAP handle_ = nullptr;
  win::HPALETTE palette_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t maskColor_ = 0;
};

class TJPeg : public TBitmap {
 public:
  TJPeg() : TBitmap("TJPeg", 'J', KIND_JPEG) {}

 protected:
  bool decode(const std::vector<uint8_t>& bytes, win::DecodedImage* out) override;
  void loadResource(uintptr_t) override {}
};

class TGif : public TBitmap {
 public:
  TGif() : TBitmap("TGif", 'G', KIND_GIF) {}

 protected:
  bool decode(const std::vector<uint8_t>& bytes, win::DecodedImage* out) override;
  void loadResource(uintptr_t) override {}
};

}  // namespace tarn::gui
