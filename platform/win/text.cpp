// Fonts through fontconfig and cairo-ft with fixed rendering options; text measured and
// drawn from code page 1252 bytes.
#include "platform/win/text.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/metafile/recorder.h"
#include "platform/win/desktop.h"
#include "text/cp1252.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"
#include "platform/win/palette.h"
#include "platform/win/window.h"

namespace tarn::win {

// One realised font: the cairo objects, the metrics reported to callers, and glyph and advance
// tables indexed by code page 1252 byte. BuildFace fills it and a font object holds it through a
// shared_ptr. It must not be copied, because the copy's destructor would release the same cairo
// references a second time.
struct FontFace {
  cairo_font_face_t* face = nullptr;
  cairo_scaled_font_t* scaled = nullptr;
  // The em size in the units the font was scaled to; Scaled and Decorations derive their sizes
  // from it.
  double em = 0;
  TEXTMETRIC tm;
  bool underline = false;
  bool strikeOut = false;
  // Glyph 0 means there is nothing to draw for that byte; ShowRun still moves on by its advance.
  unsigned long glyph[256] = {};
  double advance[256] = {};
  std::string file;  // the font file fontconfig chose, and the face's index in it
  int index = 0;
  ~FontFace() {
    // Both pointers may be null here, since BuildFace can give up before either is set.
    if (scaled) cairo_scaled_font_destroy(scaled);
    if (face) cairo_font_face_destroy(face);
  }
};

namespace {

// Faces that forms and reports of this system ask for, pinned to metric-compatible families so
// layouts match everywhere.
const char* AliasOf(const char* face) {
  struct Alias { const char* from; const char* to; };
  static const Alias aliases[] = {
      {"MS Sans Serif", "Liberation Sans"},   {"Tahoma", "Liberation Sans"},
      {"Arial", "Liberation Sans"},           {"MS Shell Dlg", "Liberation Sans"},
      {"MS Shell Dlg 2", "Liberation Sans"},  {"Microsoft Sans Serif", "Liberation Sans"},
      {"System", "Liberation Sans"},          {"", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},
  };
  // The match ignores case, so "ARIAL" and "arial" both become Liberation Sans. A name not in the
  // table is returned as the caller's own pointer and goes to fontconfig unchanged.
  for (const Alias& a : aliases) {
    if (strcasecmp(face, a.from) == 0) return a.to;
  }
  return face;
}

// The options are set explicitly so that rendering does not follow desktop settings. The caller
// owns the result and must destroy it.
cairo_font_options_t* FixedOptions() {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  return o;
}

// Replaces a pattern value. Adding alone would append to the key's list and leave the matched
// value in first place, where it would still win.
void Pin(FcPattern* p, const char* key, FcBool v) {
  FcPatternDel(p, key);
  FcPatternAddBool(p, key, v);
}

void PinInt(FcPattern* p, const char* key, int v) {
  FcPatternDel(p, key);
  FcPatternAddInteger(p, key, v);
}

// Finds the best font for a LOGFONT and returns a cairo face the caller owns, or null if
// fontconfig has no match. The file name and index come from the same match, so they describe the
// face that is drawn.
cairo_font_face_t* MatchFace(const LOGFONT& lf, std::string* file, int* index) {
  char name[LF_FACESIZE];
  // The name field has a fixed size and may be full, so a terminated copy is taken before any
  // string function reads it.
  memcpy(name, lf.lfFaceName, LF_FACESIZE);
  name[LF_FACESIZE - 1] = 0;
  const char* alias = AliasOf(name);
  std::string family = Utf8From1252(alias, strlen(alias));
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // A weight of zero or less means normal; others are held to 1..1000, the range the OpenType
  // conversion takes. For example 700 becomes fontconfig's bold, 200.
  int weight = lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 1, 1000) : FW_NORMAL;
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must run before FcFontMatch: the first applies the configuration's rules,
  // the second fills in the properties still unset.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return nullptr;
  // The path points into the matched pattern, so it is copied to the string before that pattern is
  // destroyed.
  FcChar8* path = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    *file = reinterpret_cast<const char*>(path);
  }
  if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  // Pinned after the match, because the configuration's own rendering rules have been merged into
  // it by then and cairo reads these keys from the pattern.
  Pin(match, FC_ANTIALIAS, FcTrue);
  Pin(match, FC_HINTING, FcTrue);
  Pin(match, FC_AUTOHINT, FcFalse);
  Pin(match, FC_EMBEDDED_BITMAP, FcFalse);
  PinInt(match, FC_HINT_STYLE, FC_HINT_SLIGHT);
  PinInt(match, FC_RGBA, FC_RGBA_NONE);
  PinInt(match, FC_LCD_FILTER, FC_LCD_NONE);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

// The identity device matrix makes em the final size on the surface. The result is never a null
// pointer: cairo reports failure through the font's status, which BuildFace checks.
cairo_scaled_font_t* Scale(cairo_font_face_t* face, double em) {
  cairo_matrix_t font, ctm;
  cairo_matrix_init_scale(&font, em, em);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* o = FixedOptions();
  cairo_scaled_font_t* s = cairo_scaled_font_create(face, &font, &ctm, o);
  cairo_font_options_destroy(o);
  return s;
}

// Takes the average width from the OS/2 table, scaled from font units: 1204 at em 16 with 2048
// units per em is 9.4, so 9. Without a usable value it falls back to the advance of "x", so the
// advance table must be filled before this is called.
int AverageWidth(cairo_scaled_font_t* s, double em, const FontFace& f) {
  int avg = 0;
  if (FT_Face face = cairo_ft_scaled_font_lock_face(s)) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && face->units_per_EM) avg = int(std::lround(os2->xAvgCharWidth * em / face->units_per_EM));
    cairo_ft_scaled_font_unlock_face(s);
  }
  return avg > 0 ? avg : int(std::lround(f.advance[uint8_t('x')]));
}

// Turns a LOGFONT into a ready FontFace, or null if no font matches or cairo cannot scale it. The
// em size is settled first, then the per-byte tables, then the metrics, which read those tables.
std::shared_ptr<FontFace> BuildFace(const LOGFONT& lf) {
  auto f = std::make_shared<FontFace>();
  f->face = MatchFace(lf, &f->file, &f->index);
  if (!f->face) return nullptr;
  // A negative height gives the em size directly. Zero stands for 16, and goes through the cell
  // height conversion below just as a positive height does.
  double em = lf.lfHeight < 0 ? -double(lf.lfHeight) : lf.lfHeight > 0 ? lf.lfHeight : 16.0;
  if (lf.lfHeight >= 0) {
    // A positive height is the cell height: ascent plus descent.
    cairo_scaled_font_t* probe = Scale(f->face, 100);
    // The probe at size 100 gives the ratio of cell to em. With ascent 91 and descent 22, a height
    // of 20 gives an em of 20 * 100 / 113, about 17.7.
    cairo_font_extents_t pe;
    cairo_scaled_font_extents(probe, &pe);
    cairo_scaled_font_destroy(probe);
    if (pe.ascent + pe.descent > 0) em = em * 100 / (pe.ascent + pe.descent);
  }
  // Metafile text is hundreds of units high: only absurd heights are cut.
  em = std::clamp(em, 1.0, 30000.0);
  f->em = em;
  f->scaled = Scale(f->face, em);
  if (cairo_scaled_font_status(f->scaled) != CAIRO_STATUS_SUCCESS) return nullptr;
  f->underline = lf.lfUnderline != 0;
  f->strikeOut = lf.lfStrikeOut != 0;
  for (int c = 32; c < 256; c++) {
    // Delete and the bytes code page 1252 leaves unassigned keep glyph 0 and advance 0, as do the
    // control characters below 32. They are neither drawn nor given any width.
    if (c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;
    char in = char(c);
    std::string utf8 = Utf8From1252(&in, 1);
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    // A byte is entered in the tables only if it maps to exactly one glyph, since each has a
    // single slot.
    if (cairo_scaled_font_text_to_glyphs(f->scaled, 0, 0, utf8.data(), int(utf8.size()), &glyphs,
                                         &n, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        n == 1) {
      f->glyph[c] = glyphs[0].index;
      cairo_text_extents_t te;
      cairo_scaled_font_glyph_extents(f->scaled, glyphs, 1, &te);
      f->advance[c] = te.x_advance;
    }
    cairo_glyph_free(glyphs);
  }
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(f->scaled, &fe);
  TEXTMETRIC& tm = f->tm;
  // The 0.01 absorbs floating-point noise before rounding up: 15.004 becomes 15, while 15.2 still
  // becomes 16.
  tm.tmAscent = LONG(std::ceil(fe.ascent - 0.01));
  tm.tmDescent = LONG(std::ceil(fe.descent - 0.01));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // Internal leading is the part of the cell beyond the em; external leading is what the font's
  // line spacing adds beyond the cell. Neither goes below zero.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - LONG(std::lround(em)));
  tm.tmExternalLeading = std::max<LONG>(0, LONG(std::lround(fe.height)) - tm.tmHeight);
  tm.tmAveCharWidth = AverageWidth(f->scaled, em, *f);
  tm.tmMaxCharWidth = LONG(std::lround(fe.max_x_advance));
  // Weight, italic, underline, strikeout and character set repeat the request; they are not read
  // back from the font that was matched.
  tm.tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmCharSet = lf.lfCharSet;
  // A font counts as fixed-pitch when its narrow "i" and wide "W" advance equally.
  bool fixed = std::abs(f->advance[uint8_t('i')] - f->advance[uint8_t('W')]) < 0.01;
  // The pitch bit is set for variable-pitch fonts.
  tm.tmPitchAndFamily = BYTE(TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH));
  return f;
}

// Returns the face at its logical height, built on first use and kept in the font object, which
// owns it. A handle that finds no font falls back to the system font. A failed build returns null
// and is tried again on the next call.
FontFace* FaceOf(DeviceContext& dc) {
  GdiObject* o = FindObject(dc.st.font, OBJ_FONT);
  if (!o) o = FindObject(GetStockObject(SYSTEM_FONT), OBJ_FONT);
  if (!o->face) o->face = BuildFace(o->font);
  return o->face.get();
}

// The face to draw with: under a scaling map mode, the font at its device height.
FontFace* DrawFace(DeviceContext& dc) {
  double sx = ScaleX(dc.st), sy = ScaleY(dc.st);
  if (sx == 1 && sy == 1) return FaceOf(dc);
  GdiObject* o = FindObject(dc.st.font, OBJ_FONT);
  if (!o) o = FindObject(GetStockObject(SYSTEM_FONT), OBJ_FONT);
  // The sign is dropped because BuildFace reads the sign of lfHeight as a choice between em and
  // cell height, which a flipped axis must not change.
  double scale = std::abs(sy);
  // One mapped face is kept per font object. A different scale replaces it, so a pointer returned
  // earlier should not be kept across such a call.
  if (!o->mappedFace || o->mappedScale != scale) {
    LOGFONT lf = o->font;
    lf.lfHeight = MapLength(scale, lf.lfHeight);
    lf.lfWidth = MapLength(sx, lf.lfWidth);
    o->mappedFace = BuildFace(lf);
    o->mappedScale = scale;
  }
  return o->mappedFace.get();
}

// The cast matters where char is signed: bytes from 0x80 up would otherwise index before the
// table.
double Advance(const FontFace& f, char c) { return f.advance[uint8_t(c)]; }

// Logical advances of a run: the given ones, or the font's with the justification extra
// spread over the break characters (the first ones take the remainder).
std::vector<double> Advances(const DcState& st, const FontFace& f, const char* s, int n,
                             const int* dx) {
  std::vector<double> adv(static_cast<size_t>(n));
  int breaks = 0;
  for (int i = 0; i < n; i++) {
    adv[size_t(i)] = dx ? dx[i] : Advance(f, s[i]);
    breaks += s[i] == char(f.tm.tmBreakChar);
  }
  // Advances given by the caller are used as they are, without justification. Measuring and
  // drawing both come through here, so they see the same spacing.
  if (dx || st.justifyBreaks <= 0 || st.justifyExtra == 0 || breaks == 0) return adv;
  // An extra of 7 over 3 breaks gives 2 each with 1 left over, so the breaks grow by 3, 2 and 2.
  int each = st.justifyExtra / st.justifyBreaks, rest = st.justifyExtra % st.justifyBreaks;
  int seen = 0;
  for (int i = 0; i < n; i++) {
    if (s[i] != char(f.tm.tmBreakChar)) continue;
    adv[size_t(i)] += each + (seen++ < rest ? (rest > 0 ? 1 : -1) : 0);
  }
  return adv;
}

// Draws a run with the current source colour, placing glyphs at absolute positions on the
// baseline. A null dx uses the font's own advances; otherwise dx needs n entries.
void ShowRun(cairo_t* cr, const FontFace& f, const char* s, int n, double x, double baseline,
             const double* dx) {
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(size_t(n));
  double pos = x;
  for (int i = 0; i < n; i++) {
    uint8_t c = uint8_t(s[i]);
    if (f.glyph[c]) glyphs.push_back({f.glyph[c], pos, baseline});
    pos += dx ? dx[i] : f.advance[c];
  }
  // Setting the scaled font replaces the context's font, size and font options together, so the
  // glyph indices match the face they were looked up in.
  cairo_set_scaled_font(cr, f.scaled);
  cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
}

// Fills underline and strikeout bars in the current source colour, so the text colour must already
// be set. Thickness is a fourteenth of the em, at least 1: an em of 42 gives 3.
void Decorations(cairo_t* cr, const FontFace& f, double x, double baseline, double width) {
  double thick = std::max(1.0, std::round(f.em / 14));
  if (f.underline) {
    // The underline sits half the descent below the baseline, at least 1; a descent of 4 puts it 2
    // below.
    cairo_rectangle(cr, x, baseline + std::max(1.0, std::round(f.tm.tmDescent / 2.0)), width, thick);
  }
  if (f.strikeOut) {
    cairo_rectangle(cr, x, baseline - std::round(f.tm.tmAscent * 0.3), width, thick);
  }
  cairo_fill(cr);
}

// Opens the DC's drawing target, runs fn with the face at device height, and closes the target
// again. It returns false if the DC or the face is not found. When no cairo context could be
// opened, fn is skipped but the result is still true.
template <typename Fn>
bool WithCairo(HDC hdc, Fn fn) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return false;
  FontFace* f = DrawFace(*dc);
  if (!f) return false;
  Target t = ResolveTarget(*dc);
  cairo_t* cr = OpenCairo(*dc, t);
  if (cr) fn(cr, *dc, *f);
  CloseCairo(cr, t);
  // Drawing into a window DC goes on to mark its top-level window as dirty.
  if (dc->kind == DeviceContext::Kind::Window) MarkTopLevelDirty(dc->hwnd);
  return true;
}

// Each advance as the difference of rounded running totals, so rounding never accumulates.
std::vector<int32_t> WholeAdvances(const std::vector<double>& adv, double scale) {
  std::vector<int32_t> out(adv.size());
  double total = 0;
  long previous = 0;
  for (size_t i = 0; i < adv.size(); i++) {
    // Advances of 2.4, 2.4 and 2.4 give totals of 2, 5 and 7, so the result is 2, 3, 2. Rounding
    // each one alone would give 6 in all instead of 7.
    total += adv[i] * scale;
    long now = std::lround(total);
    out[i] = int32_t(now - previous);
    previous = now;
  }
  return out;
}

// Hands a run to the metafile recorder in logical units, without applying the map mode. The caller
// must have checked that dc.recorder is set.
void RecordText(DeviceContext& dc, const FontFace& f, POINT reference, UINT options,
                const RECT* rect, const char* text, const std::vector<double>& adv, double left,
                double baseline) {
  std::u16string utf16;
  // Code page 1252 characters all fit in one UTF-16 unit, so the string and the advances keep the
  // same length and order.
  for (size_t i = 0; i < adv.size(); i++) utf16 += char16_t(CodePointOf1252(uint8_t(text[i])));
  std::vector<int32_t> dx = WholeAdvances(adv, 1);
  long width = 0;
  for (int32_t d : dx) width += d;
  LONG l = LONG(left), t = LONG(std::lround(baseline)) - f.tm.tmAscent;
  // The bounds include their last row and column, hence the -1: a run 7 wide starting at 10 ends
  // at 16.
  RECT bounds{l, t, LONG(l + width - 1), LONG(t + f.tm.tmHeight - 1)};
  dc.recorder->Text(reference, options, rect, utf16, dx, bounds);
}

// Draws a run at its device position: the map mode applied to the point, the box and the
// advances, the font at its device height.
void DrawRun(HDC hdc, UINT options, const RECT* rect, const char* text, std::vector<double> adv,
             double left, double baseline) {
  DeviceContext* dc = FindDc(hdc);
  // Without a rect the box stays empty and is not read, as its uses below test rect first.
  RECT box = rect ? MapRect(dc->st, *rect) : RECT{};
  if (Mapped(dc->st)) {
    double sx = ScaleX(dc->st);
    // The logical advances are scaled, not replaced by those of the device-height font, so the run
    // spans the width it was measured at.
    for (double& a : adv) a *= sx;
    left = MapXf(dc->st, left);
    baseline = MapYf(dc->st, baseline);
  }
  int n = int(adv.size());
  double width = 0;
  for (double a : adv) width += a;
  WithCairo(hdc, [&](cairo_t* cr, DeviceContext& d, FontFace& face) {
    // The clip comes first so that it also bounds the opaque box and the text background.
    if (rect && (options & ETO_CLIPPED)) {
      cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
      cairo_clip(cr);
    }
    if (rect && (options & ETO_OPAQUE)) {
      cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
      SetSource(cr, d.st.bk);
      cairo_fill(cr);
    }
    // The top is taken from the device-height face, because the baseline has already been mapped.
    double top = baseline - face.tm.tmAscent;
    if (d.st.bkMode == OPAQUE && n > 0) {
      cairo_rectangle(cr, left, top, std::round(width), face.tm.tmHeight);
      SetSource(cr, d.st.bk);
      cairo_fill(cr);
    }
    // The source must be set again here, since the background fills may have left it at the
    // background colour.
    SetSource(cr, d.st.text);
    ShowRun(cr, face, text, n, left, baseline, adv.data());
    Decorations(cr, face, left, baseline, std::round(width));
  });
}

}  // namespace

// ---- font data ----

namespace {

// Runs fn with the FreeType face of the DC's font (unscaled metrics in font units).
template <typename Fn>
bool WithFtFace(HDC hdc, Fn fn) {
  // Uses FaceOf, not DrawFace, so font data stays at the logical height whatever the map mode. A
  // false from fn becomes the result.
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return false;
  FontFace* f = FaceOf(*dc);
  if (!f) return false;
  FT_Face face = cairo_ft_scaled_font_lock_face(f->scaled);
  if (!face) return false;
  // Scaled divides by units_per_EM, so fn does not run for a face without one. The lock is
  // released whether or not fn ran or succeeded.
  bool ok = face->units_per_EM > 0 && fn(face, *f);
  cairo_ft_scaled_font_unlock_face(f->scaled);
  return ok;
}

// Converts font units to the font's logical size: 1000 units at em 16 with 2048 per em is 7.8, so
// 8.
LONG Scaled(long fontUnits, const FontFace& f, FT_Face face) {
  return LONG(std::lround(double(fontUnits) * f.em / face->units_per_EM));
}

}  // namespace

UINT GetOutlineTextMetrics(HDC hdc, UINT size, OUTLINETEXTMETRIC* out) {
  // A null buffer asks for the size needed. A buffer that is too small gets 0 and is left
  // untouched.
  if (!out) return sizeof(OUTLINETEXTMETRIC);
  if (size < sizeof(OUTLINETEXTMETRIC)) return 0;
  bool ok = WithFtFace(hdc, [&](FT_Face face, const FontFace& f) {
    OUTLINETEXTMETRIC m;
    m.otmTextMetrics = f.tm;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    m.otmEMSquare = face->units_per_EM;
    m.otmfsType = os2 ? os2->fsType : 0;
    m.otmfsSelection = os2 ? os2->fsSelection : 0;
    // The angle in tenths of a degree, counter-clockwise from vertical.
    m.otmItalicAngle = post ? int(std::lround(post->italicAngle / 65536.0 * 10)) : 0;
    // The ascent and descent are the OS/2 typographic values where that table exists, so they can
    // differ from tmAscent and tmDescent, which come from cairo's extents.
    m.otmAscent = Scaled(os2 ? os2->sTypoAscender : face->ascender, f, face);
    m.otmDescent = Scaled(os2 ? os2->sTypoDescender : face->descender, f, face);
    // The field is unsigned, so a negative value is cut to 0 before the cast; otherwise it would
    // turn into a huge number.
    m.otmLineGap = UINT(std::max<LONG>(0, Scaled(os2 ? os2->sTypoLineGap : 0, f, face)));
    // Cap height and x-height exist in the OS/2 table from version 2 on; older tables report 0.
    m.otmsCapEmHeight = UINT(std::max<LONG>(0, Scaled(os2 && os2->version >= 2 ? os2->sCapHeight : 0, f, face)));
    m.otmsXHeight = UINT(std::max<LONG>(0, Scaled(os2 && os2->version >= 2 ? os2->sxHeight : 0, f, face)));
    m.otmrcFontBox = {Scaled(face->bbox.xMin, f, face), Scaled(face->bbox.yMax, f, face),
                      Scaled(face->bbox.xMax, f, face), Scaled(face->bbox.yMin, f, face)};
    m.otmsUnderscoreSize = Scaled(face->underline_thickness, f, face);
    m.otmsUnderscorePosition = Scaled(face->underline_position, f, face);
    m.otmsStrikeoutSize = UINT(std::max<LONG>(0, Scaled(os2 ? os2->yStrikeoutSize : 0, f, face)));
    m.otmsStrikeoutPosition = Scaled(os2 ? os2->yStrikeoutPosition : 0, f, face);
    m.otmHasCff = FT_Get_Sfnt_Table(face, FT_SFNT_HEAD) == nullptr || (face->face_flags & FT_FACE_FLAG_SFNT) == 0;
    FT_ULong length = 0;
    // With a null buffer the call just looks up the table's length, so success means the font has
    // a CFF table.
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', ' '), 0, nullptr, &length) == 0) {
      m.otmHasCff = true;
    }
    *out = m;
    return true;
  });
  return ok ? sizeof(OUTLINETEXTMETRIC) : 0;
}

// Fills one entry per byte from first to last, so out must hold last - first + 1 of them. Both
// ends are included and must lie within 0..255.
BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* out) {
  if (!out || last < first || last > 255) return FALSE;
  return WithFtFace(hdc, [&](FT_Face face, const FontFace& f) {
    for (UINT c = first; c <= last; c++) {
      ABC& abc = out[c - first];
      abc = {};
      FT_UInt glyph = FT_Get_Char_Index(face, CodePointOf1252(uint8_t(c)));
      // A character without a loadable glyph keeps its zeroed entry and does not fail the call.
      // Loading without scale gives unhinted widths in font units, which can differ slightly from
      // the hinted advances used for drawing.
      if (!glyph || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
      const FT_Glyph_Metrics& gm = face->glyph->metrics;
      LONG advance = Scaled(gm.horiAdvance, f, face);
      abc.abcA = Scaled(gm.horiBearingX, f, face);
      abc.abcB = UINT(std::max<LONG>(0, Scaled(gm.width, f, face)));
      // C is what remains of the rounded advance, so A + B + C adds up to it exactly: advance 9
      // with A 1 and B 7 leaves 1. It is negative when the glyph reaches past its advance.
      abc.abcC = advance - abc.abcA - LONG(abc.abcB);
    }
    return true;
  }) ? TRUE : FALSE;
}

DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, void* buffer, DWORD size) {
  // The error value stands until a branch below succeeds, which also covers a missing DC or face.
  DWORD answer = GDI_ERROR;
  WithFtFace(hdc, [&](FT_Face face, const FontFace&) {
    FT_ULong length = 0;
    // A table's tag arrives with its first letter in the low byte; 0 is the whole file.
    FT_ULong tag = table == 0 ? 0 : FT_MAKE_TAG(table & 0xFF, (table >> 8) & 0xFF, (table >> 16) & 0xFF, table >> 24);
    // The first load just asks for the length. An offset equal to the length is valid and yields 0
    // bytes; a larger one is an error.
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || offset > length) return false;
    DWORD n = DWORD(length - offset);
    // A null buffer asks how many bytes follow the offset; size is ignored then.
    if (!buffer) {
      answer = n;
      return true;
    }
    n = std::min(n, size);
    // The whole table is loaded and the requested slice copied from it, so reading in chunks loads
    // it again for each chunk.
    std::vector<FT_Byte> all(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, all.data(), &length) != 0) return false;
    memcpy(buffer, all.data() + offset, n);
    answer = n;
    return true;
  });
  return answer;
}

int GetFontFaceIndex(HDC hdc, std::string* file) {
  DeviceContext* dc = FindDc(hdc);
  FontFace* f = dc ? FaceOf(*dc) : nullptr;
  // On failure the result is -1 and the file string is left as it was.
  if (!f) return -1;
  if (file) *file = f->file;
  return f->index;
}

BOOL SetTextJustification(HDC hdc, int extra, int breaks) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // The setting stays in the DC state and affects each later measurement or drawing that uses the
  // font's own advances, until it is set again. A break count of zero or less clears both values.
  dc->st.justifyExtra = breaks > 0 ? extra : 0;
  dc->st.justifyBreaks = std::max(breaks, 0);
  return TRUE;
}

// Stores a copy of the description under a new handle. No font is matched yet; that waits until
// FaceOf or DrawFace first needs the face.
HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  GdiObject o;
  o.type = OBJ_FONT;
  o.font = *lf;
  o.font.lfFaceName[LF_FACESIZE - 1] = 0;
  uintptr_t id = NewHandle();
  TheGdi().objects.emplace(id, std::move(o));
  return reinterpret_cast<HFONT>(id);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // The flags are compared with 0 rather than just cast, since a cast to BYTE would turn a value
  // such as 0x100 into 0.
  lf.lfItalic = BYTE(italic != 0);
  lf.lfUnderline = BYTE(underline != 0);
  lf.lfStrikeOut = BYTE(strikeOut != 0);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  // At most LF_FACESIZE - 1 bytes are copied; CreateFontIndirect writes the terminator in the last
  // one.
  if (face) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !tm) return FALSE;
  FontFace* f = FaceOf(*dc);
  if (!f) return FALSE;
  *tm = f->tm;
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  FontFace* f = FaceOf(*dc);
  if (!f) return FALSE;
  std::vector<double> adv = Advances(dc->st, *f, text, count, nullptr);
  // The fractional advances are summed first and rounded once, so errors do not build up over the
  // run. Justification extra is included, and a count of 0 still reports the line height.
  double w = 0;
  for (double a : adv) w += a;
  size->cx = LONG(std::lround(w));
  size->cy = f->tm.tmHeight;
  return TRUE;
}

// Reports the name the font was created with, not the family that was matched for it.
int GetTextFace(HDC hdc, int size, char* out) {
  DeviceContext* dc = FindDc(hdc);
  GdiObject* o = dc ? FindObject(dc->st.font, OBJ_FONT) : nullptr;
  if (!o) return 0;
  int n = int(strnlen(o->font.lfFaceName, LF_FACESIZE - 1));
  // Without a buffer the result counts the terminator; with one it does not. A size of 5 turns
  // "Tahoma" into "Taho" and returns 4.
  if (!out) return n + 1;
  if (size <= 0) return 0;
  n = std::min(n, size - 1);
  memcpy(out, o->font.lfFaceName, size_t(n));
  out[n] = 0;
  return n;
}

// Lays out a run in logical units using the DC's alignment and justification, then records it or
// draws it. Both routes get the same left edge and baseline, so a metafile matches the screen
// layout.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT count, const int* dx) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || (count && !text)) return FALSE;
  FontFace* f = FaceOf(*dc);
  if (!f) return FALSE;
  // Runs are cut at 1,048,576 characters, which also keeps the count within int.
  int n = int(std::min<UINT>(count, 1u << 20));
  std::vector<double> adv = Advances(dc->st, *f, text, n, dx);
  double width = 0;
  for (double a : adv) width += a;
  UINT align = dc->st.align;
  // In this mode the current position replaces the x and y that were passed in.
  if (align & TA_UPDATECP) {
    x = dc->st.pos.x;
    y = dc->st.pos.y;
  }
  double left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it has to be compared in full and tested first;
  // otherwise centred text would be taken as right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) {
    left -= width / 2;
  } else if (align & TA_RIGHT) {
    left -= width;
  }
  // TA_BASELINE likewise contains the TA_BOTTOM bit and is tested first. With y 100, ascent 15 and
  // descent 4, the baseline is 100 for baseline, 96 for bottom and 115 for top alignment.
  double baseline = (align & TA_BASELINE) == TA_BASELINE ? y
                    : (align & TA_BOTTOM)                 ? y - f->tm.tmDescent
                                                          : y + f->tm.tmAscent;
  left = std::round(left);
  if (dc->recorder) {
    RecordText(*dc, *f, {x, y}, options, rect, text, adv, left, baseline);
  } else {
    DrawRun(hdc, options, rect, text, adv, left, baseline);
  }
  // The DC is looked up again after drawing instead of relying on the earlier pointer.
  // Right-aligned and centred text leave the position alone, as both carry the TA_RIGHT bit.
  if ((align & TA_UPDATECP) && (dc = FindDc(hdc)) != nullptr) {
    if (!(align & TA_RIGHT)) dc->st.pos.x = x + LONG(std::lround(width));
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
  // A negative count must be refused before the cast, which would make it a huge unsigned number.
  if (count < 0) return FALSE;
  return ExtTextOut(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

// ---- DrawText ----

namespace {

struct Line {
  std::string text;
  int prefix = -1;  // index of the "&"-marked character
  int width = 0;
};

// What line measuring needs. It holds a reference, so the face must outlive it.
struct Layout {
  const FontFace& face;
  UINT format;
  int tabWidth;
};

int MeasureLine(const Layout& l, const std::string& s) {
  double x = 0;
  for (char c : s) {
    if (c == '\t' && (l.format & DT_EXPANDTABS)) {
      int tw = std::max(1, l.tabWidth);
      // A tab moves to the next stop, also from a position exactly on one: with stops every 64,
      // both 64 and 70 go to 128. The drawing loop in DrawText must use the same rule, or drawn
      // lines would not fit their measured width.
      x = (std::floor(x / tw) + 1) * tw;
      continue;
    }
    x += Advance(l.face, c);
  }
  return int(std::lround(x));
}

// Removes "&" markers, keeping "&&" as one "&"; returns the marked character's index.
int StripPrefix(std::string& s, UINT format) {
  if (format & DT_NOPREFIX) return -1;
  std::string out;
  int marked = -1;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '&') {
      out += '&';
      i++;
    } else if (i + 1 < s.size()) {
      // The marked character is the next one to be appended, so its index is the current length. A
      // later marker replaces an earlier one: "&File && &Edit" becomes "File & Edit" with index 7.
      // A lone "&" at the end is dropped.
      marked = int(out.size());
    }
  }
  s = out;
  return marked;
}

std::vector<std::string> Paragraphs(const std::string& s, UINT format) {
  std::vector<std::string> out;
  if (format & DT_SINGLELINE) {
    std::string one;
    for (char c : s) {
      // Line breaks are removed without a space in their place, so the words around them join up.
      if (c != '\r' && c != '\n') one += c;
    }
    out.push_back(one);
    return out;
  }
  std::string cur;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\r' || s[i] == '\n') {
      out.push_back(cur);
      cur.clear();
      // A CR LF pair counts as one break. Text that ends in a break yields a final empty
      // paragraph, which takes up a line of its own.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') i++;
      continue;
    }
    cur += s[i];
  }
  out.push_back(cur);
  return out;
}

// Fills lines greedily, breaking at spaces. A word wider than the limit gets its own line and is
// not split.
void WrapInto(const Layout& l, const std::string& para, int limit, std::vector<std::string>& out) {
  size_t start = 0;
  std::string line;
  while (start < para.size()) {
    size_t end = para.find(' ', start);
    if (end == std::string::npos) end = para.size();
    std::string word = para.substr(start, end - start);
    std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && MeasureLine(l, candidate) > limit) {
      out.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    start = end + 1;
  }
  // Pushed even when empty, so a blank paragraph keeps its line.
  out.push_back(line);
}

// Cuts characters from the end until the text fits with "..." added. If nothing fits, "..."
// remains alone, even when wider than the limit.
void Ellipsize(const Layout& l, Line& line, int limit) {
  if (line.width <= limit) return;
  std::string s = line.text;
  while (!s.empty() && MeasureLine(l, s + "...") > limit) s.pop_back();
  // The marked character was cut off, so there is nothing left to underline.
  if (line.prefix >= int(s.size())) line.prefix = -1;
  line.text = s + "...";
  line.width = MeasureLine(l, line.text);
}

}  // namespace

// Splits text into lines, measures them in logical units, then either returns the size or draws
// them. The result is the total height, or 0 if the DC, the face or an argument is missing.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !text || !rect) return 0;
  FontFace* f = FaceOf(*dc);
  if (!f) return 0;
  std::string s = count < 0 ? std::string(text) : std::string(text, size_t(count));
  // Markers go before splitting and measuring, so they take no width. The index refers to the
  // whole stripped text and is converted to a line's own index below.
  int prefixIndex = StripPrefix(s, format);
  Layout l{*f, format, 8 * std::max<int>(1, f->tm.tmAveCharWidth)};
  int limit = rect->right - rect->left;
  std::vector<Line> lines;
  int consumed = 0;
  for (const std::string& para : Paragraphs(s, format)) {
    std::vector<std::string> pieces;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      WrapInto(l, para, limit, pieces);
    } else {
      pieces.push_back(para);
    }
    for (const std::string& p : pieces) {
      Line line;
      line.text = p;
      // The search starts where the previous piece ended, so repeated text finds its own place: in
      // "ab ab" broken into two lines, the second piece is found at 3, not at 0.
      size_t at = s.find(p, size_t(consumed));
      if (prefixIndex >= 0 && at != std::string::npos && prefixIndex >= int(at) &&
          prefixIndex < int(at + p.size())) {
        line.prefix = prefixIndex - int(at);
      }
      if (at != std::string::npos) consumed = int(at + p.size());
      line.width = MeasureLine(l, p);
      if (format & DT_END_ELLIPSIS) Ellipsize(l, line, limit);
      lines.push_back(line);
    }
  }
  int lineHeight = f->tm.tmHeight + ((format & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0);
  int height = lineHeight * int(lines.size());
  // Nothing is drawn in this mode: the rect is resized to the widest line and the total height,
  // keeping its top left corner.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      // For a rect from 0 to 40 and a line height of 19, the top is 21 / 2, so 10.
      top = (rect->top + rect->bottom - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      top = rect->bottom - lineHeight;
    }
  }
  RECT box = *rect;
  if (dc->recorder || Mapped(dc->st)) {
    // Lines go through ExtTextOut, which records or maps them.
    UINT options = (format & DT_NOCLIP) ? 0u : UINT(ETO_CLIPPED);
    for (size_t i = 0; i < lines.size(); i++) {
      const Line& line = lines[i];
      int x = box.left;
      if (format & DT_CENTER) {
        x = box.left + (limit - line.width) / 2;
      } else if (format & DT_RIGHT) {
        x = box.right - line.width;
      }
      // The x and y computed here are a top left corner, so the DC's alignment is set aside for
      // the call. TA_TOP also turns off TA_UPDATECP, under which ExtTextOut would ignore them. The
      // previous alignment is restored after each line.
      UINT saved = FindDc(hdc)->st.align;
      if (saved != TA_TOP) SetTextAlign(hdc, TA_TOP);
      ExtTextOut(hdc, x, top + int(i) * lineHeight, options, &box, line.text.data(),
                 UINT(line.text.size()), nullptr);
      if (saved != TA_TOP) SetTextAlign(hdc, saved);
    }
    return height;
  }
  // With no scaling in effect the face here is the one the lines were measured with, so the widths
  // computed above hold for the drawing.
  WithCairo(hdc, [&](cairo_t* cr, DeviceContext& d, FontFace& face) {
    if (!(format & DT_NOCLIP)) {
      cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
      cairo_clip(cr);
    }
    for (size_t i = 0; i < lines.size(); i++) {
      const Line& line = lines[i];
      int y = top + int(i) * lineHeight;
      int x = box.left;
      if (format & DT_CENTER) {
        x = box.left + (limit - line.width) / 2;
      } else if (format & DT_RIGHT) {
        x = box.right - line.width;
      }
      double baseline = y + face.tm.tmAscent;
      if (d.st.bkMode == OPAQUE && line.width > 0) {
        cairo_rectangle(cr, x, y, line.width, face.tm.tmHeight);
        SetSource(cr, d.st.bk);
        cairo_fill(cr);
      }
      SetSource(cr, d.st.text);
      double pen = x, prefixX = -1, prefixW = 0;
      for (size_t c = 0; c < line.text.size(); c++) {
        char ch = line.text[c];
        if (ch == '\t' && (format & DT_EXPANDTABS)) {
          // Stops count from the start of the line, not from the surface's edge, just as
          // MeasureLine counts from 0.
          double rel = pen - x;
          pen = x + (std::floor(rel / l.tabWidth) + 1) * l.tabWidth;
          continue;
        }
        if (int(c) == line.prefix) {
          prefixX = pen;
          prefixW = Advance(face, ch);
        }
        // Characters are drawn one by one so that tabs can move the pen and the marked character's
        // position can be noted.
        ShowRun(cr, face, &ch, 1, pen, baseline, nullptr);
        pen += Advance(face, ch);
      }
      Decorations(cr, face, x, baseline, line.width);
      if (prefixX >= 0 && !(format & DT_HIDEPREFIX)) {
        // The marker line is 1 high, 1 below the baseline, and as wide as the marked character's
        // advance.
        cairo_rectangle(cr, std::round(prefixX), baseline + 1, std::round(prefixW), 1);
        cairo_fill(cr);
      }
    }
  });
  return height;
}

// Calls proc for each installed family, or just for the one named, until it returns 0. The result
// is the callback's last answer, or 1 if no family matched.
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC proc, LPARAM lParam) {
  if (!proc || !FindDc(hdc)) return 0;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  // The set drops duplicates, since fonts of one family may be listed separately, and puts the
  // names in byte order.
  std::set<std::string> names;
  for (int i = 0; set && i < set->nfont; i++) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name) {
      const char* utf8 = reinterpret_cast<const char*>(name);
      std::string ansi = Cp1252FromUtf8(utf8, strlen(utf8)).bytes;
      // A name must leave room for its terminator in lfFaceName, so longer ones are left out.
      if (ansi.size() < LF_FACESIZE) names.insert(ansi);
    }
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  int last = 1;
  for (const std::string& name : names) {
    if (family && *family && strcasecmp(family, name.c_str()) != 0) continue;
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    memcpy(lf.lfFaceName, name.c_str(), name.size() + 1);
    TEXTMETRIC tm;
    // The face is built just to read its metrics and freed right after. If it cannot be built,
    // proc still gets the family with default metrics.
    if (auto face = BuildFace(lf)) tm = face->tm;
    last = proc(&lf, &tm, 4, lParam);  // TrueType
    if (!last) break;
  }
  return last;
}

}  // namespace tarn::win
