// Global memory handles and the clipboard, in memory (headless) and through SDL's clipboard.
#include <SDL.h>

#include <cstring>

#include "platform/shell/registry.h"
#include "tests/platform_shell/shell_fixture.h"

namespace tarn::win::testing {
namespace {

using GlobalMemoryTest = ShellTest;
using ClipboardTest = ShellTest;

HGLOBAL TextBlock(const char* text) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  char* p = static_cast<char*>(GlobalLock(mem));
  memcpy(p, text, strlen(text) + 1);
  GlobalUnlock(mem);
  return mem;
}

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<not open>";
  HANDLE mem = GetClipboardData(CF_TEXT);
  std::string text = mem ? static_cast<const char*>(GlobalLock(mem)) : "<none>";
  if (mem) GlobalUnlock(mem);
  CloseClipboard();
  return text;
}

void PutText(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, TextBlock(text)), nullptr);
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(GlobalMemoryTest, BlocksAreZeroedLockCountedAndDeadAfterFree) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(GlobalSize(mem), 16u);
  auto* p = static_cast<uint8_t*>(GlobalLock(mem));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; i++) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(mem), p);
  EXPECT_TRUE(GlobalUnlock(mem));   // still locked once
  EXPECT_FALSE(GlobalUnlock(mem));  // now unlocked
  EXPECT_FALSE(GlobalUnlock(mem));  // nothing left to unlock
  EXPECT_EQ(GlobalFree(mem), nullptr);

  // A stale handle answers with the failure results, and is never handed out again.
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_EQ(GlobalSize(mem), 0u);
  EXPECT_EQ(GlobalFree(mem), mem);
  EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 16), mem);
  EXPECT_EQ(GlobalLock(HandleFrom<HGLOBAL>(12345)), nullptr);

  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size_t(1) << 40), nullptr);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalLock(empty), nullptr);
}

TEST_F(ClipboardTest, AFreshStartForgetsClipboardBlocksAndRegistry) {
  PutText("antes");
  HGLOBAL block = TextBlock("suelto");
  HKEY key;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tarn", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_TRUE(OpenClipboard(nullptr));  // left open on purpose
  ResetPlatform();
  EXPECT_EQ(ClipboardText(), "<none>");
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 4), block);  // handles are still never reused
  HKEY again;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tarn", 0, KEY_READ, &again),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(ClipboardTest, EveryCallButAvailabilityNeedsTheClipboardOpen) {
  HGLOBAL mem = TextBlock("x");
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, mem), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());

  HWND a = Top();
  HWND b = Top();
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));  // another window has it
  EXPECT_TRUE(CloseClipboard());
  DestroyWindow(b);
  EXPECT_FALSE(OpenClipboard(b));  // stale window handle
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST_F(ClipboardTest, TextRoundTripsAndTheClipboardOwnsItsBlocks) {
  HWND owner = Top();
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL first = TextBlock("caf\xE9\r\nuno");
  EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
  EXPECT_EQ(SetClipboardData(CF_TEXT, HandleFrom<HANDLE>(999999)), nullptr);
  EXPECT_EQ(GlobalFree(first), first);  // owned by the clipboard now
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(ClipboardText(), "caf\xE9\r\nuno");

  // Emptying releases the old block: its handle goes stale.
  PutText("dos");
  EXPECT_EQ(GlobalLock(first), nullptr);
  EXPECT_EQ(ClipboardText(), "dos");
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

// With SDL video running (the dummy driver keeps its clipboard in memory) the text crosses
// the desktop boundary as UTF-8 with LF line ends.
class DesktopClipboardTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ShellTest::TearDown();
  }
};

TEST_F(DesktopClipboardTest, TextIsConvertedBothWays) {
  PutText("caf\xE9 \x80\r\nl\xEDnea\r\n");
  char* out = SDL_GetClipboardText();
  EXPECT_STREQ(out, "caf\xC3\xA9 \xE2\x82\xAC\nl\xC3\xADnea\n");
  SDL_free(out);

  ASSERT_EQ(SDL_SetClipboardText("a\nb \xE2\x82\xAC \xE4\xB8\xAD\r\nc"), 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(ClipboardText(), "a\r\nb \x80 ?\r\nc");
}

}  // namespace
}  // namespace tarn::win::testing
