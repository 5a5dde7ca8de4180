// The print spooler over CUPS: printer enumeration, opening printers, their
// device settings, the profile's default device, and sending finished jobs.
//
// Printer names cross this boundary in code page 1252 (CUPS speaks UTF-8). The
// spooler is asked with a short timeout, so a missing or unresponsive CUPS
// server gives an empty printer list instead of a wait.
#pragma once

#include <string>

#include "platform/print/devmode.h"
#include "platform/win/types.h"

namespace tarn::win {

enum : DWORD {
  PRINTER_ENUM_DEFAULT = 0x1,
  PRINTER_ENUM_LOCAL = 0x2,
  PRINTER_ENUM_CONNECTIONS = 0x4,
  PRINTER_ENUM_NAME = 0x8,
  PRINTER_ENUM_NETWORK = 0x40,
};
enum : DWORD {
  PRINTER_ATTRIBUTE_DEFAULT = 0x4,
  PRINTER_ATTRIBUTE_SHARED = 0x8,
  PRINTER_ATTRIBUTE_NETWORK = 0x10,
  PRINTER_ATTRIBUTE_LOCAL = 0x40,
};
enum : DWORD {
  ERROR_NOT_READY = 21,
  ERROR_INVALID_LEVEL = 124,
  ERROR_INVALID_PRINTER_NAME = 1801,
  ERROR_INVALID_PRINTER_STATE = 1906,
  RPC_S_SERVER_UNAVAILABLE = 1722,
};

struct PRINTER_INFO_4 {
  char* pPrinterName;
  char* pServerName;  // null for a local queue
  DWORD Attributes;
};
struct PRINTER_INFO_5 {
  char* pPrinterName;
  char* pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

// Levels 4 and 5. PRINTER_ENUM_DEFAULT gives the default printer alone; LOCAL the
// server's own queues; LOCAL | CONNECTIONS (level 4) adds the remote ones. The
// records and their strings go into buffer; when it is too small the answer is
// FALSE with ERROR_INSUFFICIENT_BUFFER and *needed the size it takes. No server
// is no error: no printers.
BOOL EnumPrinters(DWORD flags, const char* name, DWORD level, BYTE* buffer, DWORD size,
                  DWORD* needed, DWORD* returned);

// A handle of an existing printer; FALSE with ERROR_INVALID_PRINTER_NAME for an
// unknown one (RPC_S_SERVER_UNAVAILABLE when there is no spooler).
BOOL OpenPrinter(const char* name, HANDLE* printer, const void* defaults);
BOOL ClosePrinter(HANDLE printer);

enum : DWORD { DM_OUT_BUFFER = 2, DM_IN_PROMPT = 4, DM_IN_BUFFER = 8 };
constexpr LONG IDOK_DEVMODE = 1;
// mode 0: the size of the printer's settings block. DM_OUT_BUFFER: the printer's
// defaults into out, merged with in's fields when DM_IN_BUFFER is given. Negative
// for a stale handle.
LONG DocumentProperties(HWND owner, HANDLE printer, const char* deviceName, DEVMODE* out,
                        const DEVMODE* in, DWORD mode);

// The one profile entry programs read: "device" of "windows", the default
// device as "name,driver,port". It comes from the PRINTER (or LPDEST) variable
// of the environment, as for the command-line printing tools; otherwise the
// default is copied. Answers the characters copied.
DWORD GetProfileString(const char* section, const char* key, const char* fallback, char* out,
                       DWORD size);

// Sends a finished PDF document to the printer as one job titled title (its
// pages carry their own sizes, and copies are pages of the document). Every
// step is checked: on failure no job is left behind, the last error is set and
// *error (when given) holds the spooler's words. Answers the job's number, or 0.
int SpoolPdfDocument(const char* printer, const char* title, const std::string& pdf,
                     std::string* error);

// How long one question to the spooler may take (milliseconds).
void SetSpoolerTimeout(int milliseconds);
int SpoolerTimeout();

// CUPS keeps the server it asks per thread: work on another thread asks the same server as
// the thread that started it.
struct SpoolerServer {
  std::string host;
  int port = 0;
};
SpoolerServer CurrentSpoolerServer();
void UseSpoolerServer(const SpoolerServer& server);

}  // namespace tarn::win
