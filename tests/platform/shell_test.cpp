// Clipboard text and dropped files.
#include <cstring>

#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

using ShellTest = PlatformTest;

// Needs an open clipboard. After SetClipboardData succeeds the memory belongs to the clipboard, so
// it is not freed here. The size includes the terminating zero.
void PutText(const char* text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  memcpy(GlobalLock(h), text, strlen(text) + 1);
  GlobalUnlock(h);
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
}

TEST_F(ShellTest, ClipboardTextRoundTripsInCodePage1252WithCrLf) {
  HWND top = TopLevel();
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(top));
  EmptyClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // The literal is split after the hex escape because the following a is itself a hex digit and
  // would be read as part of it.
  PutText("Espa\xF1" "a\r\nl\xEDnea 2");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // The handle still belongs to the clipboard, so the test locks and unlocks it but does not free
  // it.
  HGLOBAL got = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(got);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "Espa\xF1" "a\r\nl\xEDnea 2");
  GlobalUnlock(got);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  // A window handle is not a memory handle, and locking it must fail rather than return a pointer.
  EXPECT_EQ(GlobalLock(reinterpret_cast<HGLOBAL>(top)), nullptr);
}

TEST_F(ShellTest, DroppedFilesReachTheWindowThatAcceptsThem) {
  HWND top = TopLevel(0, 0, 300, 200);
  HWND child = Child(top, 10, 10, 50, 50);
  // The point is inside the child, but with neither window accepting files the drop must produce
  // no message at all.
  headless::DropFiles(20, 20, {"/tmp/a.dbf"});
  headless::Pump();
  EXPECT_EQ(Rec().count(nullptr, WM_DROPFILES), 0);  // nobody accepts files yet
  // Only the parent accepts files, so the same drop over the child must now be delivered to the
  // parent.
  DragAcceptFiles(top, TRUE);
  HDROP seen = nullptr;
  Rec().hook = [&](HWND hwnd, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg != WM_DROPFILES) return false;
    EXPECT_EQ(hwnd, top);
    seen = HandleFrom<HDROP>(w);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFile(seen, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[260];
    // The length leaves out the terminating zero, and the accented letter is one byte: 5 for the
    // directory, 2 for the name and 4 for the extension make 11.
    EXPECT_EQ(DragQueryFile(seen, 1, name, sizeof name), 11u);
    EXPECT_STREQ(name, "/tmp/b\xF1.txt");
    POINT p;
    EXPECT_TRUE(DragQueryPoint(seen, &p));
    EXPECT_EQ(p.x, 20);
    DragFinish(seen);
    return true;
  };
  headless::DropFiles(20, 20, {"/tmp/a.dbf", "/tmp/b\xF1.txt"});
  headless::Pump();
  ASSERT_TRUE(seen);
  EXPECT_EQ(DragQueryFile(seen, 0xFFFFFFFF, nullptr, 0), 0u);  // finished
  (void)child;
}

}  // namespace
}  // namespace tarn::win::testing

namespace tarn::win::testing {
namespace {

TEST_F(ShellTest, CaseMappingModuleNameAndBuiltInBitmaps) {
  char text[] = "\xE1rbol \xD1" "and\xFA \x9A\xFF x\xF7y \xDF";
  // Case mapping follows code page 1252: 0x9A pairs with 0x8A and 0xFF with 0x9F, so the usual
  // distance of 0x20 does not fit them all. The division sign 0xF7 and 0xDF stay as they are.
  CharUpper(text);
  EXPECT_STREQ(text, "\xC1RBOL \xD1" "AND\xDA \x8A\x9F X\xF7Y \xDF");
  // The round trip does not restore the first text: 0xD1 was a capital from the start and is now
  // 0xF1.
  CharLower(text);
  EXPECT_STREQ(text, "\xE1rbol \xF1" "and\xFA \x9A\xFF x\xF7y \xDF");
  // A pointer value this small is taken as a single character, and the result comes back in the
  // same form.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpper(reinterpret_cast<char*>(uintptr_t('q')))),
            uintptr_t('Q'));
  char path[512];
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  EXPECT_GT(n, 0u);
  EXPECT_NE(strstr(path, "platform_tests"), nullptr);
  EXPECT_EQ(GetModuleFileName(nullptr, path, 4), 4u);  // cut short: the buffer size, and
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));  // the error says so
  // A buffer of four holds three characters and the terminating zero.
  EXPECT_EQ(strlen(path), 3u);
  HBITMAP check = LoadBitmap(nullptr, OBM_CHECK);
  ASSERT_TRUE(check);
  BITMAP bm;
  GetObject(check, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, GetSystemMetrics(SM_CXMENUCHECK));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(check);
  EXPECT_EQ(LoadLibrary("uxtheme.dll"), nullptr);  // themes are reported absent
  // The name is accepted in capitals and without its extension.
  EXPECT_NE(LoadLibrary("USER32"), nullptr);
}

}  // namespace
}  // namespace tarn::win::testing
