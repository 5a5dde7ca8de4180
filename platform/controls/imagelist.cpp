// Image lists: equal-sized images, each a colour bitmap and, with ILC_MASK, a monochrome mask
// (white where the image is transparent), drawn with the mask's AND and the image's OR.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/controls/control.h"
#include "platform/win/input.h"
#include "platform/win/system.h"

namespace tarn::win {

namespace {

// Copies share the same GDI handles and there is no destructor, so whoever drops the last copy
// must call Free first. The mask stays null in a list without ILC_MASK.
struct Image {
  HBITMAP colour = nullptr;
  HBITMAP mask = nullptr;
};

struct ImageList {
  int cx = 16;
  int cy = 16;
  UINT flags = 0;
  // With CLR_NONE masked images are drawn over what the DC already holds; another colour is filled
  // in behind them unless ILD_TRANSPARENT is given.
  COLORREF background = CLR_NONE;
  std::vector<Image> images;
};

std::unordered_map<uintptr_t, std::unique_ptr<ImageList>>& Lists() {
  // The map is allocated once and not deleted, so no destructor runs on it at program exit.
  static auto& m = *new std::unordered_map<uintptr_t, std::unique_ptr<ImageList>>;
  return m;
}

uintptr_t NextList() {
  // Ids count upwards and are not given out again, so the handle of a destroyed list finds nothing
  // rather than a newer list.
  static uintptr_t next = 0x5000;
  return next++;
}

ImageList* Find(HIMAGELIST h) {
  auto it = Lists().find(HandleValue(h));
  return it == Lists().end() ? nullptr : it->second.get();
}

void Free(Image& im) {
  if (im.colour) DeleteObject(im.colour);
  if (im.mask) DeleteObject(im.mask);
  // Nulling the handles makes a second Free of the same Image do nothing.
  im = Image{};
}

bool Masked(const ImageList& l) { return (l.flags & ILC_MASK) != 0; }

// A memory DC holding a bitmap, released at the end of the scope.
class MemoryDc {
 public:
  explicit MemoryDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
    old_ = SelectObject(dc_, bitmap);
  }
  ~MemoryDc() {
    // The bitmap has to leave the DC first, because GDI does not delete a bitmap that is still
    // selected into one.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  // A copy would restore and delete the same DC twice.
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

HBITMAP NewColour(const ImageList& l) {
  // The screen DC gives the bitmap the display's colour format. A fresh memory DC holds a
  // monochrome bitmap, so a bitmap compatible with it would be monochrome too.
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, l.cx, l.cy);
  ReleaseDC(nullptr, screen);
  return b;
}

HBITMAP NewMask(const ImageList& l) { return CreateBitmap(l.cx, l.cy, 1, 1, nullptr); }

// Masked pixels of the colour image become black, so that OR-ing it leaves the background.
void ClearMasked(const Image& im) {
  MemoryDc c(im.colour), m(im.mask);
  // In a blit from monochrome to colour, 0 bits take the text colour and 1 bits the background
  // colour. Opaque pixels are therefore ANDed with white and keep their colour, transparent ones
  // with black and become 0.
  SetTextColor(c.dc(), RGB(255, 255, 255));
  SetBkColor(c.dc(), RGB(0, 0, 0));
  // The extent only has to exceed the 4096 limit of ImageList_Create; GDI clips it to the
  // destination bitmap.
  BitBlt(c.dc(), 0, 0, 10000, 10000, m.dc(), 0, 0, SRCAND);
}

int BitmapWidth(HBITMAP b, int* height) {
  BITMAP bm;
  if (!GetObject(b, sizeof bm, &bm)) return 0;
  *height = bm.bmHeight;
  return bm.bmWidth;
}

// Cuts a strip of images from a bitmap; maskColour CLR_NONE with no mask bitmap: opaque.
int AddStrip(ImageList& l, HBITMAP image, HBITMAP mask, COLORREF maskColour) {
  int h = 0;
  int w = BitmapWidth(image, &h);
  if (w <= 0 || l.cx <= 0) return -1;
  // Whole images are counted, but at least one: with cx 16, a bitmap 70 wide gives 4 images and
  // leaves 6 columns unused, and one 10 wide still gives 1.
  int count = std::max(1, w / l.cx);
  int first = int(l.images.size());
  MemoryDc src(image);
  for (int i = 0; i < count; i++) {
    Image im;
    im.colour = NewColour(l);
    {
      // The inner scope releases im.colour before ClearMasked selects it into a DC of its own.
      MemoryDc dst(im.colour);
      BitBlt(dst.dc(), 0, 0, l.cx, l.cy, src.dc(), i * l.cx, 0, SRCCOPY);
    }
    if (Masked(l)) {
      im.mask = NewMask(l);
      MemoryDc dst(im.mask);
      if (mask) {
        MemoryDc msrc(mask);
        BitBlt(dst.dc(), 0, 0, l.cx, l.cy, msrc.dc(), i * l.cx, 0, SRCCOPY);
      } else if (maskColour != CLR_NONE) {
        // In a blit from colour to monochrome, pixels equal to the source DC's background colour
        // become white and the rest black, which is just the mask wanted: white where maskColour
        // stood.
        SetBkColor(src.dc(), maskColour);
        BitBlt(dst.dc(), 0, 0, l.cx, l.cy, src.dc(), i * l.cx, 0, SRCCOPY);
      } else {
        // A black mask marks the whole image as opaque.
        PatBlt(dst.dc(), 0, 0, l.cx, l.cy, BLACKNESS);
      }
      ClearMasked(im);
    }
    l.images.push_back(im);
  }
  return first;
}

Image FromIcon(const ImageList& l, HICON icon) {
  ICONINFO info;
  Image im;
  // The empty Image has a null colour handle, which ImageList_ReplaceIcon takes as failure.
  if (!GetIconInfo(icon, &info)) return im;
  int h = 0, w = BitmapWidth(info.hbmMask, &h);
  im.colour = NewColour(l);
  {
    MemoryDc dst(im.colour);
    PatBlt(dst.dc(), 0, 0, l.cx, l.cy, BLACKNESS);
    if (info.hbmColor) {
      MemoryDc src(info.hbmColor);
      StretchBlt(dst.dc(), 0, 0, l.cx, l.cy, src.dc(), 0, 0, w, h, SRCCOPY);
    }
  }
  if (Masked(l)) {
    im.mask = NewMask(l);
    MemoryDc dst(im.mask), src(info.hbmMask);
    StretchBlt(dst.dc(), 0, 0, l.cx, l.cy, src.dc(), 0, 0, w, h, SRCCOPY);
    ClearMasked(im);
  }
  // GetIconInfo makes new bitmaps that the caller must delete. The memory DCs above are out of
  // scope here, so neither bitmap is still selected.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return im;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  // Later code relies on a positive size, for instance when AddStrip divides by cx.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto l = std::make_unique<ImageList>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  uintptr_t id = NextList();
  Lists()[id] = std::move(l);
  return HandleFrom<HIMAGELIST>(id);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  ImageList* l = Find(list);
  if (!l) return FALSE;
  // Erasing the list only drops the Image structs, so their bitmaps are deleted here first.
  for (Image& im : l->images) Free(im);
  Lists().erase(HandleValue(list));
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  ImageList* l = Find(list);
  if (!l || GetObjectType(image) != OBJ_BITMAP) return -1;
  // An invalid mask is ignored rather than refused, and the images are then added as opaque.
  if (mask && GetObjectType(mask) != OBJ_BITMAP) mask = nullptr;
  return AddStrip(*l, image, mask, CLR_NONE);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
  ImageList* l = Find(list);
  if (!l || GetObjectType(image) != OBJ_BITMAP) return -1;
  return AddStrip(*l, image, nullptr, maskColour);
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  ImageList* l = Find(list);
  if (!l || index < -1 || index >= int(l->images.size())) return -1;
  Image im = FromIcon(*l, icon);
  // The icon is converted before the old image is freed, so on failure the list is unchanged.
  if (!im.colour) return -1;
  if (index == -1) {
    l->images.push_back(im);
    return int(l->images.size()) - 1;
  }
  Free(l->images[size_t(index)]);
  l->images[size_t(index)] = im;
  return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageList* l = Find(list);
  if (!l) return FALSE;
  // Index -1 empties the list but keeps the list itself, its size and its background colour.
  if (index == -1) {
    for (Image& im : l->images) Free(im);
    l->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= int(l->images.size())) return FALSE;
  Free(l->images[size_t(index)]);
  // Images after the removed one move down by one index.
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  ImageList* l = Find(list);
  return l ? int(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageList* l = Find(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
  ImageList* l = Find(list);
  if (!l) return CLR_NONE;
  COLORREF old = l->background;
  l->background = colour;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  ImageList* l = Find(list);
  return l ? l->background : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  ImageList* l = Find(list);
  if (!l || index < 0 || index >= int(l->images.size()) || !dc) return FALSE;
  const Image& im = l->images[size_t(index)];
  // These colours turn the mask's 0 bits black and its 1 bits white when it is blitted to dc.
  // SRCAND then clears the opaque pixels and leaves the transparent ones, ready for SRCPAINT to
  // add the image.
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), bk = SetBkColor(dc, RGB(255, 255, 255));
  if (style & ILD_MASK) {
    if (im.mask) {
      MemoryDc m(im.mask);
      BitBlt(dc, x, y, l->cx, l->cy, m.dc(), 0, 0, SRCCOPY);
    } else {
      // Without a mask the whole image is opaque, which a mask would show as black.
      PatBlt(dc, x, y, l->cx, l->cy, BLACKNESS);
    }
  } else {
    bool transparent = im.mask && (l->background == CLR_NONE || (style & ILD_TRANSPARENT));
    MemoryDc c(im.colour);
    if (transparent) {
      MemoryDc m(im.mask);
      BitBlt(dc, x, y, l->cx, l->cy, m.dc(), 0, 0, SRCAND);
      BitBlt(dc, x, y, l->cx, l->cy, c.dc(), 0, 0, SRCPAINT);
    } else {
      if (im.mask) {
        RECT r{x, y, x + l->cx, y + l->cy};
        // The background is a real colour here, since CLR_NONE with a mask takes the transparent
        // branch.
        FillSolid(dc, r, l->background);
        MemoryDc m(im.mask);
        BitBlt(dc, x, y, l->cx, l->cy, m.dc(), 0, 0, SRCAND);
        BitBlt(dc, x, y, l->cx, l->cy, c.dc(), 0, 0, SRCPAINT);
      } else {
        BitBlt(dc, x, y, l->cx, l->cy, c.dc(), 0, 0, SRCCOPY);
      }
    }
    // Selected and focused images are shown half-toned with the highlight colour.
    if ((style & (ILD_BLEND25 | ILD_BLEND50)) && im.mask) {
      MemoryDc m(im.mask);
      COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
      // The start column alternates with the row, giving a checkerboard: columns 0, 2, 4 in row 0
      // and 1, 3, 5 in row 1. Pixels that are transparent in the mask are left alone.
      for (int j = 0; j < l->cy; j++) {
        for (int i = (j & 1); i < l->cx; i += 2) {
          if (GetPixel(m.dc(), i, j) == RGB(0, 0, 0)) SetPixel(dc, x + i, y + j, hl);
        }
      }
    }
  }
  // The caller's DC gets back the colours it had before the drawing.
  SetTextColor(dc, text);
  SetBkColor(dc, bk);
  return TRUE;
}

}  // namespace tarn::win
