// The class functions of the graphics objects, as xBase code calls them: TFONT() and the rest.
#include "gui/core/brush.h"
#include "gui/core/font.h"
#include "gui/core/picture.h"
#include "vm/symbol.h"

namespace tarn::gui {
namespace {

// Each wrapper turns one instance of the ClassFunction template into a plain function without
// parameters that the table below can name. NewGraphic calls the same template directly, so native
// and xBase creation share that step.
uint16_t TGraphicFunction() { return ClassFunction<TGraphic>(); }
uint16_t TFontFunction() { return ClassFunction<TFont>(); }
uint16_t TBrushFunction() { return ClassFunction<TBrush>(); }
uint16_t TPenFunction() { return ClassFunction<TPen>(); }
uint16_t TIconFunction() { return ClassFunction<TIcon>(); }
uint16_t TBitmapFunction() { return ClassFunction<TBitmap>(); }
uint16_t TJPegFunction() { return ClassFunction<TJPeg>(); }
uint16_t TGifFunction() { return ClassFunction<TGif>(); }
uint16_t TPictureFunction() { return ClassFunction<TPicture>(); }
uint16_t TCursorFunction() { return ClassFunction<TCursor>(); }

}  // namespace

// The wrappers are local to this file, so this table is their only way out: a new graphics class
// needs both a wrapper and a row here pairing it with its upper-case name.
TARN_MODULE(gui_graphics) = {
    {},
    TARN_NATIVE("TGRAPHIC", TGraphicFunction),
    TARN_NATIVE("TFONT", TFontFunction),
    TARN_NATIVE("TBRUSH", TBrushFunction),
    TARN_NATIVE("TPEN", TPenFunction),
    TARN_NATIVE("TICON", TIconFunction),
    TARN_NATIVE("TBITMAP", TBitmapFunction),
    TARN_NATIVE("TJPEG", TJPegFunction),
    TARN_NATIVE("TGIF", TGifFunction),
    TARN_NATIVE("TPICTURE", TPictureFunction),
    TARN_NATIVE("TCURSOR", TCursorFunction),
};

}  // namespace tarn::gui
