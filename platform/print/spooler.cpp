/*
 * Implements the Win32 printer calls (enumeration, printer handles, DEVMODE settings) on CUPS and
 * sends finished PDF documents as print jobs. The calls share one state: the query timeout and a
 * table from handle numbers to CUPS queue names. A handle holds no connection, so a call that
 * needs the server opens its own. OpenPrinter must come before DocumentProperties, and
 * ClosePrinter ends the handle, while enumeration and SpoolPdfDocument work without one. Names are
 * 1252 towards callers and UTF-8 towards CUPS. Failures of the printer calls set the last error
 * and answer 0, or -1 from DocumentProperties.
 */
#include "platform/print/spooler.h"

#include <cups/cups.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/system.h"
#include "text/cp1252.h"

namespace tarn::win {
namespace {

constexpr uintptr_t kFirstPrinterHandle = 0x30000;
constexpr int kJobTimeoutMs = 30000;

struct PrinterRecord {
  std::string name;  // UTF-8, as CUPS knows it
};

// Handles count up from a non-zero start, so a null handle matches no record and a closed number
// is not handed out again. Nothing here is locked, so the thread in listQueues must keep to the
// copies it is given.
struct SpoolerState {
  int timeoutMs = 1500;
  uintptr_t nextHandle = kFirstPrinterHandle;
  std::map<uintptr_t, PrinterRecord> printers;
};

SpoolerState& spooler() {
  static SpoolerState state;
  return state;
}

// CUPS calls this when a request times out; 0 tells it to give up rather than go on waiting.
int giveUp(http_t*, void*) { return 0; }

// A connection to the CUPS server, or null when none answers in time.
http_t* connectSpooler(int timeoutMs) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              timeoutMs, nullptr);
  // httpConnect2 takes milliseconds, httpSetTimeout seconds: 1500 becomes 1.5. The first bounds
  // connecting, the second each later wait for data.
  if (http) httpSetTimeout(http, timeoutMs / 1000.0, giveUp, nullptr);
  return http;
}

// Closes the connection on each way out of the caller's scope. Test http before use, and keep the
// object in place, as a copy would close the same connection again.
struct Connection {
  explicit Connection(int timeoutMs) : http(connectSpooler(timeoutMs)) {}
  ~Connection() {
    if (http) httpClose(http);
  }
  http_t* http;
};

std::string utf8Of(const char* text1252) {
  return text1252 ? Utf8From1252(text1252, std::strlen(text1252)) : std::string();
}

std::string text1252Of(const char* utf8) {
  return utf8 ? Cp1252FromUtf8(utf8, std::strlen(utf8)).bytes : std::string();
}

struct Queue {
  std::string name;    // 1252
  std::string server;  // 1252, empty for a local queue
  bool isDefault = false;
  bool remote = false;
};

// Keeps just the host, so a user name or password in the URI goes no further. Results below
// HTTP_URI_STATUS_OK are errors; those above it, such as a missing scheme, are accepted.
std::string hostOf(const char* uri) {
  if (!uri) return {};
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host,
                      sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
    return {};
  return host;
}

// The server's queues (instances of lpoptions left out); false without a server.
bool askForQueues(int timeoutMs, std::vector<Queue>* queues) {
  Connection c(timeoutMs);
  if (!c.http) return false;
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(c.http, &dests);
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    if (d.instance) continue;
    Queue q;
    q.name = text1252Of(d.name);
    q.isDefault = d.is_default != 0;
    const char* type = cupsGetOption("printer-type", d.num_options, d.options);
    q.remote = type && (std::strtol(type, nullptr, 10) & CUPS_PRINTER_REMOTE) != 0;
    if (q.remote)
      q.server = text1252Of(hostOf(cupsGetOption("printer-uri-supported", d.num_options, d.options)).c_str());
    queues->push_back(std::move(q));
  }
  cupsFreeDests(count, dests);
  return true;
}

// CUPS waits in steps of its own, longer than any timeout we give it, so the
// question runs on a thread of its own that is left to finish alone when the
// answer is late; programs ask for the list at start-up and must not wait.
struct PendingList {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  std::vector<Queue> queues;
};

void listQueues(std::vector<Queue>* queues) {
  // Shared ownership keeps the result alive for whichever side ends last: on a timeout listQueues
  // returns and the detached thread still writes into it.
  auto pending = std::make_shared<PendingList>();
  int timeoutMs = spooler().timeoutMs;
  std::string server = cupsServer();  // CUPS keeps its settings per thread
  int port = ippPort();
  std::thread([pending, timeoutMs, server, port] {
    cupsSetServer(server.c_str());
    ippSetPort(port);
    std::vector<Queue> found;
    askForQueues(timeoutMs, &found);
    std::lock_guard<std::mutex> hold(pending->lock);
    pending->queues = std::move(found);
    pending->finished = true;
    pending->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(pending->lock);
  // The predicate covers an answer that came before the wait began, and spurious wake-ups. On a
  // timeout *queues stays as it was, so EnumPrinters sees an empty list, the same as with no
  // printers.
  if (pending->done.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                             [&] { return pending->finished; }))
    *queues = std::move(pending->queues);
}

// PRINTER_ENUM_DEFAULT overrides the other bits and can match a remote queue too.
// PRINTER_ENUM_NAME is treated as local, and flags of 0 match nothing.
bool wanted(const Queue& q, DWORD flags) {
  if (flags & PRINTER_ENUM_DEFAULT) return q.isDefault;
  bool local = (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) != 0;
  bool remote = (flags & (PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NETWORK)) != 0;
  return q.remote ? remote : local;
}

DWORD attributesOf(const Queue& q) {
  DWORD a = q.remote ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
  if (q.isDefault) a |= PRINTER_ATTRIBUTE_DEFAULT;
  return a;
}

// Lays the records out at the start of buffer and their strings after them.
class RecordWriter {
 public:
  // With a null buffer the writer only counts, so layout() can run the same steps to measure and
  // to fill, and both agree on the size. Strings start behind the records: with two records of 32
  // bytes the first is at 64, and "Laser" with its NUL moves the next to 70.
  RecordWriter(BYTE* buffer, size_t records, size_t recordSize)
      : buffer_(buffer), strings_(records * recordSize) {}
  size_t size() const { return strings_; }
  char* place(const std::string& s) {
    char* at = buffer_ ? reinterpret_cast<char*>(buffer_ + strings_) : nullptr;
    if (at) std::memcpy(at, s.c_str(), s.size() + 1);
    strings_ += s.size() + 1;
    return at;
  }

 private:
  BYTE* buffer_;
  size_t strings_;
};

size_t layout(const std::vector<Queue>& queues, DWORD level, BYTE* buffer) {
  size_t recordSize = level == 4 ? sizeof(PRINTER_INFO_4) : sizeof(PRINTER_INFO_5);
  RecordWriter w(buffer, queues.size(), recordSize);
  for (size_t i = 0; i < queues.size(); ++i) {
    const Queue& q = queues[i];
    if (level == 4) {
      PRINTER_INFO_4 r{};
      r.pPrinterName = w.place(q.name);
      r.pServerName = q.server.empty() ? nullptr : w.place(q.server);
      r.Attributes = attributesOf(q);
      if (buffer) std::memcpy(buffer + i * recordSize, &r, sizeof r);
    } else {
      PRINTER_INFO_5 r{};
      r.pPrinterName = w.place(q.name);
      // never the device URI: it may carry credentials
      r.pPortName = w.place("CUPS:");
      r.Attributes = attributesOf(q);
      r.DeviceNotSelectedTimeout = 15000;
      r.TransmissionRetryTimeout = 45000;
      if (buffer) std::memcpy(buffer + i * recordSize, &r, sizeof r);
    }
  }
  return w.size();
}

PrinterRecord* recordOf(HANDLE printer) {
  auto it = spooler().printers.find(reinterpret_cast<uintptr_t>(printer));
  return it == spooler().printers.end() ? nullptr : &it->second;
}

// Tenths of a millimetre from a PWG media name such as "iso_a4_210x297mm" or
// "na_letter_8.5x11in"; false for other names.
bool mediaSize(const char* media, PaperSize* size) {
  if (!media) return false;
  // The size follows the last underscore: iso_a4_210x297mm leaves 210x297mm, where strtod stops at
  // the x. A name without an underscore is tried whole.
  const char* dims = std::strrchr(media, '_');
  dims = dims ? dims + 1 : media;
  char* end = nullptr;
  double w = std::strtod(dims, &end);
  if (end == dims || *end != 'x') return false;
  const char* second = end + 1;
  double l = std::strtod(second, &end);
  if (end == second) return false;
  // An inch is 254 tenths of a millimetre, so 8.5x11in gives 2159 by 2794. The unit must end the
  // name; other endings give scale 0 and are refused.
  double scale = std::strcmp(end, "mm") == 0 ? 10.0 : std::strcmp(end, "in") == 0 ? 254.0 : 0;
  if (scale == 0 || w <= 0 || l <= 0 || w > 3000 || l > 3000) return false;
  size->width = int(w * scale + 0.5);
  size->length = int(l * scale + 0.5);
  return true;
}

// Fixed defaults go in first and the queue's options replace them where they can be read, so the
// block is complete even when the server does not answer.
void fillDefaults(const PrinterRecord& record, DEVMODE* out) {
  std::memset(out, 0, sizeof *out);
  std::string name = text1252Of(record.name.c_str());
  std::strncpy(out->dmDeviceName, name.c_str(), sizeof out->dmDeviceName - 1);
  out->dmSpecVersion = DM_SPECVERSION;
  out->dmSize = sizeof(DEVMODE);
  out->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
                  DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLLATE | DM_COLOR;
  out->dmOrientation = DMORIENT_PORTRAIT;
  out->dmScale = 100;
  out->dmCopies = 1;
  out->dmPrintQuality = 600;
  out->dmYResolution = 600;
  out->dmColor = 2;
  out->dmCollate = DMCOLLATE_FALSE;
  PaperSize paper{2100, 2970};
  out->dmPaperSize = 9;  // A4 unless the queue says otherwise
  Connection c(spooler().timeoutMs);
  cups_dest_t* dest = c.http ? cupsGetNamedDest(c.http, record.name.c_str(), nullptr) : nullptr;
  if (dest) {
    PaperSize media;
    if (mediaSize(cupsGetOption("media", dest->num_options, dest->options), &media)) {
      paper = media;
      out->dmPaperSize = int16_t(PaperCodeOfSize(media.width, media.length));
    }
    const char* orientation = cupsGetOption("orientation-requested", dest->num_options, dest->options);
    // In IPP, orientation-requested 4 means landscape; other values stay portrait here. The paper
    // measures are not swapped, because PageSizeOf turns them.
    if (orientation && std::strcmp(orientation, "4") == 0) out->dmOrientation = DMORIENT_LANDSCAPE;
    const char* copies = cupsGetOption("copies", dest->num_options, dest->options);
    if (copies) {
      long n = std::strtol(copies, nullptr, 10);
      if (n >= 1 && n <= 9999) out->dmCopies = int16_t(n);
    }
    cupsFreeDests(1, dest);
  }
  out->dmPaperWidth = int16_t(paper.width);
  out->dmPaperLength = int16_t(paper.length);
}

// Copies the fields of in whose bit is set and whose value passes its test; others keep what
// fillDefaults found. Fields not named here, such as quality and colour, are not taken from in.
void merge(const DEVMODE& in, DEVMODE* out) {
  DWORD f = in.dmFields;
  if (f & DM_ORIENTATION && (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
    out->dmOrientation = in.dmOrientation;
  if (f & DM_PAPERSIZE) out->dmPaperSize = in.dmPaperSize;
  if (f & DM_PAPERLENGTH && in.dmPaperLength > 0) out->dmPaperLength = in.dmPaperLength;
  if (f & DM_PAPERWIDTH && in.dmPaperWidth > 0) out->dmPaperWidth = in.dmPaperWidth;
  if (f & DM_COPIES && in.dmCopies >= 1) out->dmCopies = in.dmCopies;
  if (f & DM_COLLATE) out->dmCollate = in.dmCollate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  if (f & DM_SCALE && in.dmScale > 0) out->dmScale = in.dmScale;
  // a paper code with a size of its own takes that size unless a custom size came with it
  PaperSize paper;
  // With DM_PAPERSIZE alone, the queue's measures would contradict the new code: a Letter queue's
  // 2159 by 2794 gives way to 2100 by 2970 when A4 comes in. If in also flags a length or width,
  // the measures merged above stand.
  if (f & DM_PAPERSIZE && !(f & (DM_PAPERLENGTH | DM_PAPERWIDTH)) && PaperSizeOf(out->dmPaperSize, &paper)) {
    out->dmPaperWidth = int16_t(paper.width);
    out->dmPaperLength = int16_t(paper.length);
  }
}

int failJob(DWORD code, std::string* error) {
  SetLastError(code);
  if (error) *error = cupsLastErrorString() ? cupsLastErrorString() : "";
  return 0;
}

}  // namespace

void SetSpoolerTimeout(int milliseconds) { spooler().timeoutMs = milliseconds > 0 ? milliseconds : 1; }
int SpoolerTimeout() { return spooler().timeoutMs; }

SpoolerServer CurrentSpoolerServer() { return {cupsServer(), ippPort()}; }

void UseSpoolerServer(const SpoolerServer& server) {
  cupsSetServer(server.host.c_str());
  ippSetPort(server.port);
}

BOOL EnumPrinters(DWORD flags, const char* name, DWORD level, BYTE* buffer, DWORD size,
                  DWORD* needed, DWORD* returned) {
  if (returned) *returned = 0;
  if (level != 4 && level != 5) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  std::vector<Queue> all, queues;
  listQueues(&all);
  for (Queue& q : all)
    if (wanted(q, flags)) queues.push_back(std::move(q));
  size_t bytes = layout(queues, level, nullptr);
  if (needed) *needed = DWORD(bytes);
  // needed is already set here, so a caller can measure with a null buffer. That call fails even
  // when there are no queues and needed is 0.
  if (!buffer || size < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  layout(queues, level, buffer);
  if (returned) *returned = DWORD(queues.size());
  return 1;
}

BOOL OpenPrinter(const char* name, HANDLE* printer, const void*) {
  if (printer) *printer = nullptr;
  if (!name || !printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Connection c(spooler().timeoutMs);
  if (!c.http) {
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return 0;
  }
  std::string utf8 = utf8Of(name);
  cups_dest_t* dest = cupsGetNamedDest(c.http, utf8.c_str(), nullptr);
  if (!dest) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return 0;
  }
  PrinterRecord record;
  record.name = dest->name;
  cupsFreeDests(1, dest);
  uintptr_t id = spooler().nextHandle++;
  spooler().printers[id] = std::move(record);
  *printer = reinterpret_cast<HANDLE>(id);
  return 1;
}

BOOL ClosePrinter(HANDLE printer) {
  if (!spooler().printers.erase(reinterpret_cast<uintptr_t>(printer))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return 1;
}

LONG DocumentProperties(HWND, HANDLE printer, const char*, DEVMODE* out, const DEVMODE* in,
                        DWORD mode) {
  PrinterRecord* record = recordOf(printer);
  if (!record) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (mode == 0) return LONG(sizeof(DEVMODE));
  if (!(mode & DM_OUT_BUFFER)) return IDOK_DEVMODE;
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Built aside and copied out last, so in and out may be the same block; filling out directly
  // would wipe the caller's fields before merge() reads them.
  DEVMODE result;
  fillDefaults(*record, &result);
  if ((mode & DM_IN_BUFFER) && in) merge(*in, &result);
  std::memcpy(out, &result, sizeof result);
  return IDOK_DEVMODE;
}

DWORD GetProfileString(const char* section, const char* key, const char* fallback, char* out,
                       DWORD size) {
  if (!out || size == 0) return 0;
  std::string value = fallback ? fallback : "";
  // This is the one entry answered from the environment, in the form name,winspool,CUPS: with
  // PRINTER tried before LPDEST. Other keys get the fallback.
  if (section && key && strcasecmp(section, "windows") == 0 && strcasecmp(key, "device") == 0) {
    const char* env = std::getenv("PRINTER");
    if (!env || !*env) env = std::getenv("LPDEST");
    if (env && *env) value = text1252Of(env) + ",winspool,CUPS:";
  }
  // size is at least 1 here, so size - 1 cannot wrap. A longer value with size 5 is cut to 4
  // characters and the NUL, and the answer is 4.
  size_t n = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(out, value.data(), n);
  out[n] = 0;
  return DWORD(n);
}

int SpoolPdfDocument(const char* printer, const char* title, const std::string& pdf,
                     std::string* error) {
  if (error) error->clear();
  Connection c(kJobTimeoutMs);
  if (!c.http) return failJob(RPC_S_SERVER_UNAVAILABLE, error);
  std::string name = utf8Of(printer);
  cups_dest_t* dest = cupsGetNamedDest(c.http, name.c_str(), nullptr);
  if (!dest) return failJob(ERROR_INVALID_PRINTER_NAME, error);
  cups_dinfo_t* info = cupsCopyDestInfo(c.http, dest);
  if (!info) {
    cupsFreeDests(1, dest);
    return failJob(ERROR_NOT_READY, error);
  }
  std::string jobTitle = utf8Of(title);
  int job = 0;
  DWORD failure = 0;
  if (cupsCreateDestJob(c.http, dest, info, &job, jobTitle.c_str(), 0, nullptr) != IPP_STATUS_OK) {
    failure = cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? ERROR_INVALID_PRINTER_STATE
                                                                     : ERROR_NOT_READY;
    job = 0;
  } else if (cupsStartDestDocument(c.http, dest, info, job, jobTitle.c_str(), CUPS_FORMAT_PDF, 0,
                                   nullptr, 1) != HTTP_STATUS_CONTINUE) {
    failure = ERROR_NOT_READY;
  } else {
    bool written = cupsWriteRequestData(c.http, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    bool finished = cupsFinishDestDocument(c.http, dest, info) == IPP_STATUS_OK;
    if (!written || !finished) failure = ERROR_NOT_READY;
  }
  if (failure) {
    // The CUPS message is saved before the cleanup, as cancelling the job is a request of its own
    // and can replace it. A created job is cancelled so that no half-sent document stays in the
    // queue; job is 0 when none was created.
    std::string words = cupsLastErrorString() ? cupsLastErrorString() : "";
    if (job) cupsCancelDestJob(c.http, dest, job);
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    SetLastError(failure);
    if (error) *error = words;
    return 0;
  }
  cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return job;
}

}  // namespace tarn::win
