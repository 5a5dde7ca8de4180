/*
 * Turns a fatal signal into a report of the xBase call stack, then ends the process. One handler
 * serves four signals: it walks the frames by index, gathers a text line for each in a static
 * buffer, and sends the result to the diagnostic output and, where one is installed, a message
 * box.
 */
#include "image/crash.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "vm/console.h"
#include "vm/stack.h"

namespace tarn {
namespace {

constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char altStack[kAltStackSize];
char report[8192];

// Line number as "%6d" with its leading blanks removed.
size_t formatLine(unsigned n, char* out) {
  char digits[12];
  size_t len = 0;
  // Digits come out lowest first, so 120 is stored as 0, 2, 1 and reversed below; 0 still yields
  // one digit.
  do {
    digits[len++] = char('0' + n % 10);
    n /= 10;
  } while (n);
  for (size_t i = 0; i < len; ++i) out[i] = digits[len - 1 - i];
  return len;
}

void appendReport(size_t& len, const char* text, size_t n) {
  // Clips to keep a byte for the terminator: at len 8190, five more bytes become one.
  if (len + n >= sizeof report) n = sizeof report - 1 - len;
  std::memcpy(report + len, text, n);
  len += n;
}

void onFault(int sig) {
  static const char gpf[] = "General Protection Fault.";
  diagnosticWrite(gpf, sizeof gpf - 1);
  diagnosticWrite("\r\n", 2);
  size_t len = 0;
  if (evalStack.base) {
    for (uint32_t n = 0; n < 4096; ++n) {
      Item* frame = frameAt(n);
      if (!frame) break;
      char name[80], line[12];
      uint32_t nameLen = procName(frame, true, name, sizeof name);
      static const char from[] = "- Llamado desde ";
      appendReport(len, from, sizeof from - 1);
      appendReport(len, name, nameLen);
      appendReport(len, "(", 1);
      appendReport(len, line, formatLine(frameLine(frame), line));
      appendReport(len, ")\r\n", 3);
    }
  }
  report[len] = 0;
  diagnosticWrite(report, len);
  // without a message box the report already reached stderr
  if (messageBoxInstalled()) showMessageBox(report, "Error de Protecci\xF3n General", 0x2000);
  _exit(1);
}

}  // namespace

void installCrashHandler() {
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = onFault;
  // The alternate stack lets the handler run even when the normal stack has overflowed.
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
}

}  // namespace tarn
