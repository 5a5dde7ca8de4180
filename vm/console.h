// Console and diagnostic output.
#pragma once

#include <cstddef>

namespace tarn {

// Console text is code page 1252; it reaches the terminal as UTF-8.
void consoleOut(const char* bytes, size_t len);  // standard output
void consoleErr(const char* bytes, size_t len);  // standard error
// The diagnostic writer: appended to "Error.txt" beside the executable (recreated
// on the first diagnostic of each run) and shown in a message box unless it is a
// bare line break.
void diagnosticWrite(const char* text, size_t len);
void diagnosticWrite(const char* text);
void diagnosticWriteNumber(const char* text, unsigned n);

// The message box behind diagnostics; without one the text goes to stderr.
using MessageBoxHook = void (*)(const char* text, const char* title, unsigned style);
void setMessageBoxHook(MessageBoxHook hook);
bool messageBoxInstalled();
void showMessageBox(const char* text, const char* title, unsigned style);

// Diagnostic boxes for native code (titles "lMsg", "hMsg", "dMsg", "szMsg", "pMsg").
void messageLong(long n);
void messageHex(long n);
void messageDouble(double x, int decimals);
void messageText(const char* text);
void messagePointer(const void* p);

// Start of a run: the next diagnostic recreates the log file.
void consoleReset();
// Where the log goes (default: "Error.txt" beside the executable).
void setDiagnosticLogPath(const char* path);

}  // namespace tarn
