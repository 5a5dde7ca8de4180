/*
 * Sends the program's code page 1252 text to the terminal and carries diagnostics to a log file, a
 * message box or standard error. One file-level object holds the log path, the message box hook
 * and the run state, and the output functions consult it on each call. Until consoleReset has run,
 * diagnostics go to standard error alone. After that each piece is logged first and then shown, in
 * a box if a hook is set.
 */
#include "vm/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarn {
namespace {

constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbSystemModal = 0x1000;
constexpr unsigned kMbTaskModal = 0x2000;

struct Console {
  bool initialised = false;
  bool firstWrite = true;
  // Empty means no path chosen yet, which is what buildLogPath tests.
  char logPath[4096] = {};
  MessageBoxHook messageBox = nullptr;
};
Console console;

// write may take fewer bytes than offered, so the loop goes on from where it stopped. On an error
// the remaining bytes are dropped without notice.
void writeAll(int fd, const char* bytes, size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, bytes, len);
    if (n <= 0) return;
    bytes += n;
    len -= size_t(n);
  }
}

// Code page 1252 bytes 0x80..0x9F; unassigned ones pass through as their C1 control.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The terminal reads UTF-8: the system's texts are 1252.
void writeUtf8(int fd, const char* bytes, size_t len) {
  char out[1024];
  size_t n = 0;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A character needs at most three bytes here, so the buffer is emptied once fewer than three
    // are free.
    if (n + 3 > sizeof out) {
      writeAll(fd, out, n);
      n = 0;
    }
    if (c < 0x80) {
      out[n++] = char(c);
      continue;
    }
    // From 0xA0 up a 1252 byte equals its Unicode number: 0xF3 becomes C3 B3. The euro sign, 0x80,
    // goes through the table to 0x20AC and becomes E2 82 AC.
    uint32_t u = c < 0xA0 ? kCp1252High[c - 0x80] : c;
    if (u < 0x800) {
      out[n++] = char(0xC0 | (u >> 6));
      out[n++] = char(0x80 | (u & 0x3F));
    } else {
      out[n++] = char(0xE0 | (u >> 12));
      out[n++] = char(0x80 | ((u >> 6) & 0x3F));
      out[n++] = char(0x80 | (u & 0x3F));
    }
  }
  writeAll(fd, out, n);
}

// Keeps a path that is already set, so one given to setDiagnosticLogPath before consoleReset
// survives it.
void buildLogPath() {
  if (console.logPath[0]) return;
  char exe[4000];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    std::strcpy(console.logPath, "Error.txt");
    return;
  }
  // readlink writes no NUL; the size passed to it leaves room for this one.
  exe[n] = 0;
  char* slash = std::strrchr(exe, '/');
  if (slash) slash[1] = 0; else exe[0] = 0;
  std::snprintf(console.logPath, sizeof console.logPath, "%sError.txt", exe);
}

// Only the first write of a run creates or empties the file; later ones need it to exist still.
// The bytes are stored as 1252, without the conversion the terminal gets.
void appendToLog(const char* text, size_t len) {
  int fd;
  if (console.firstWrite) {
    console.firstWrite = false;
    fd = ::open(console.logPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else {
    fd = ::open(console.logPath, O_WRONLY | O_APPEND);
  }
  if (fd < 0) return;
  writeAll(fd, text, len);
  ::close(fd);
}

}  // namespace

void consoleOut(const char* bytes, size_t len) { writeUtf8(1, bytes, len); }
void consoleErr(const char* bytes, size_t len) { writeUtf8(2, bytes, len); }

void consoleReset() {
  console.initialised = true;
  console.firstWrite = true;
  buildLogPath();
}

// Null goes back to the default path. An empty string leaves the path unset until the next
// consoleReset fills in the default.
void setDiagnosticLogPath(const char* path) {
  std::snprintf(console.logPath, sizeof console.logPath, "%s", path ? path : "");
  if (!path) buildLogPath();
}

void setMessageBoxHook(MessageBoxHook hook) { console.messageBox = hook; }
bool messageBoxInstalled() { return console.messageBox != nullptr; }

// Without a hook the title and style are lost and no line break is added.
void showMessageBox(const char* text, const char* title, unsigned style) {
  if (console.messageBox) {
    console.messageBox(text, title, style);
    return;
  }
  consoleErr(text, std::strlen(text));
}

void diagnosticWrite(const char* text, size_t len) {
  if (!console.initialised) {
    consoleErr(text, len);
    return;
  }
  appendToLog(text, len);
  bool lineBreak = len == 2 && text[0] == '\r' && text[1] == '\n';
  if (!console.messageBox) {
    consoleErr(text, len);
    return;
  }
  // A bare line break has been logged by now, but opens no box.
  if (lineBreak) return;
  char small[1024];
  // The hook takes NUL-terminated text, which the caller's bytes need not be. Up to 1023 bytes are
  // copied on the stack, longer text on the heap, and the copy is gone once the hook has returned.
  char* copy = len < sizeof small ? small : static_cast<char*>(std::malloc(len + 1));
  if (!copy) return;
  std::memcpy(copy, text, len);
  copy[len] = 0;
  console.messageBox(copy, "Error", kMbSystemModal | kMbIconError);
  if (copy != small) std::free(copy);
}

void diagnosticWrite(const char* text) { diagnosticWrite(text, std::strlen(text)); }

// Prints the low 16 bits only: 70000 appears as 4464.
void diagnosticWriteNumber(const char* text, unsigned n) {
  diagnosticWrite(text);
  char number[16];
  std::snprintf(number, sizeof number, "%d", int(n & 0xFFFF));
  diagnosticWrite(number);
}

namespace {
void box(const char* text, const char* title) { showMessageBox(text, title, kMbTaskModal); }
}  // namespace

void messageLong(long n) {
  char t[32];
  std::snprintf(t, sizeof t, "%ld", n);
  box(t, "lMsg");
}
void messageHex(long n) {
  char t[32];
  std::snprintf(t, sizeof t, "%lX", n);
  box(t, "hMsg");
}
void messageDouble(double x, int decimals) {
  char t[400];
  // The largest double has 309 digits before the point, so with 30 decimals, point and sign it
  // still fits in 400 bytes.
  std::snprintf(t, sizeof t, "%30.*f", decimals < 0 ? 0 : decimals > 30 ? 30 : decimals, x);
  box(t, "dMsg");
}
void messageText(const char* text) { box(text ? text : "", "szMsg"); }
void messagePointer(const void* p) {
  char t[32];
  std::snprintf(t, sizeof t, "%p", p);
  box(t, "pMsg");
}

}  // namespace tarn
