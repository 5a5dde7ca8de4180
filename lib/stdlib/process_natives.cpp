// The process and its environment: GETENV, OS, VERSION, PROCNAME, PROCLINE, NETNAME,
// and the debugger and bell calls that have nothing to act on here: ALTD, TONE.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/utsname.h>

#include "lib/stdlib/arguments.h"
#include "lib/stdlib/subcodes.h"
#include "text/cp1252.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::stdlib {
namespace {

constexpr const char kVersionText[] = "Tarn 0.1.0";

uint16_t Getenv() {
  if (!isText(1)) return argError(SUB_GETENV);
  std::string_view name = textArg(1);
  std::string osName = Utf8From1252(name.data(), name.size());
  const char* value = nullptr;
  if (!osName.empty() && osName.find('\0') == std::string::npos &&
      osName.find('=') == std::string::npos)
    value = std::getenv(osName.c_str());
  if (!value) {
    ReturnText("", 0);
    return 0;
  }
  returnText(Cp1252FromUtf8(value, std::char_traits<char>::length(value)).bytes);
  return 0;
}

uint16_t Os() {
  utsname u{};
  std::string text = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
  returnText(Cp1252FromUtf8(text.data(), text.size()).bytes);
  return 0;
}

uint16_t Version() {
  ReturnText(kVersionText, sizeof kVersionText - 1);
  return 0;
}

// The frame n levels above the caller of PROCNAME or PROCLINE, or null.
bool callerFrame(uint16_t subCode, Item** frame, uint16_t* status) {
  *status = 0;
  *frame = nullptr;
  if (!(omitted(1) || isNumber(1))) {
    *status = argError(subCode);
    return false;
  }
  int64_t level = wholeArg(1, 0);
  if (level < 0 || level > int64_t(kStackItems)) return true;
  *frame = frameAt(uint32_t(level + 1));
  return true;
}

uint16_t Procname() {
  Item* frame;
  uint16_t status;
  if (!callerFrame(SUB_PROCNAME, &frame, &status)) return status;
  char name[256];
  uint32_t len = frame ? procName(frame, true, name, sizeof name) : 0;
  ReturnText(name, len);
  return 0;
}

uint16_t Procline() {
  Item* frame;
  uint16_t status;
  if (!callerFrame(SUB_PROCLINE, &frame, &status)) return status;
  returnInt(frame ? frameLine(frame) : 0, 5);
  return 0;
}

// NETNAME() -> the machine's network name
uint16_t NetName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  Cp1252Text t = Cp1252FromUtf8(host, strnlen(host, sizeof host));
  returnText(t.bytes);
  return 0;
}

// ALTD([n]): would open the debugger; there is none
uint16_t Altd() {
  ReturnNil();
  return 0;
}

// TONE(nFrequency, nDuration): the terminal's bell when standard output is one
uint16_t Tone() {
  if (isatty(STDOUT_FILENO)) (void)!write(STDOUT_FILENO, "\a", 1);
  ReturnNil();
  return 0;
}

}  // namespace
}  // namespace tarn::stdlib

using namespace tarn::stdlib;

TARN_MODULE(stdlib_process) = {
    {},
    TARN_NATIVE("GETENV", Getenv),
    TARN_NATIVE("OS", Os),
    TARN_NATIVE("VERSION", Version),
    TARN_NATIVE("PROCNAME", Procname),
    TARN_NATIVE("PROCLINE", Procline),
    TARN_NATIVE("NETNAME", NetName),
    TARN_NATIVE("ALTD", Altd),
    TARN_NATIVE("TONE", Tone),
};
