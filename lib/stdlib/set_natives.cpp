// SET(n, [x]) and __SETCENTURY([l]): the settings programs change at run time. Exact
// comparisons, fixed decimals, decimals, date format and epoch change how the runtime
// works; the other settings of set.ch are kept and read back, and change nothing else
// (the runtime has no full-screen console, printer or alternate file).
#include <array>
#include <cstring>
#include <string>

#include "lib/datenum/settings.h"
#include "lib/stdlib/arguments.h"
#include "lib/stdlib/kept_settings.h"
#include "lib/stdlib/set_specifiers.h"
#include "vm/native.h"
#include "vm/settings.h"

namespace tarn::stdlib {
namespace {

// The settings that only keep their value, with their start-up values.
struct KeptSetting {
  bool logical = false;
  int64_t number = 0;
  std::string text;
};

std::array<KeptSetting, SET_COUNT + 1>& keptSettings() {
  static std::array<KeptSetting, SET_COUNT + 1> kept = [] {
    std::array<KeptSetting, SET_COUNT + 1> k{};
    k[SET_EXCLUSIVE].logical = true;
    k[SET_CANCEL].logical = true;
    k[SET_CONSOLE].logical = true;
    k[SET_SCOREBOARD].logical = true;
    k[SET_INTENSITY].logical = true;
    k[SET_TYPEAHEAD].number = 50;
    k[SET_CURSOR].number = 1;
    k[SET_COLOR].text = "W/N,N/W,N,N,N/W";
    k[SET_DEVICE].text = "SCREEN";
    k[SET_DELIMCHARS].text = "::";
    return k;
  }();
  return kept;
}

// A logical setting's new value: .T./.F., or the texts "ON"/"OFF" in any case.
bool logicalArg(int n, bool& out) {
  const Item& v = arg(n);
  if (isLogical(v)) return out = v.v.i != 0, true;
  if (!isText(n)) return false;
  std::string_view t = textArg(n);
  if (t.size() == 2 && (t[0] | 0x20) == 'o' && (t[1] | 0x20) == 'n') return out = true, true;
  if (t.size() == 3 && (t[0] | 0x20) == 'o' && (t[1] | 0x20) == 'f' && (t[2] | 0x20) == 'f')
    return out = false, true;
  return false;
}

void changeLogical(bool& setting) {
  bool old = setting, now;
  if (logicalArg(2, now)) setting = now;
  ReturnLogical(old);
}

// A kept setting: answers the old value and takes a new one of its kind.
void changeKept(int n) {
  if (n < 1 || n > SET_COUNT) return ReturnNil();
  KeptSetting& k = keptSettings()[size_t(n)];
  switch (setKindOf(n)) {
    case SetKind::Logical: changeLogical(k.logical); break;
    case SetKind::Number: {
      int64_t old = k.number;
      if (isNumber(2)) k.number = wholeArg(2);
      returnInt(old);
      break;
    }
    case SetKind::Text: {
      std::string old = k.text;
      if (isText(2)) k.text = std::string(textArg(2));
      returnText(old);
      break;
    }
  }
}

// SET(nSpecifier, [xNew]) -> the value before the call; a new value of the wrong kind is ignored.
uint16_t Set() {
  RuntimeSettings& rs = runtimeSettings();
  ConversionSettings& cs = conversionSettings();
  switch (isNumber(1) ? int(wholeArg(1)) : 0) {
    case SET_EXACT: changeLogical(rs.exact); break;
    case SET_FIXED: changeLogical(rs.fixed); break;
    case SET_DECIMALS: {
      int old = rs.decimals;
      if (isNumber(2) && wholeArg(2) >= 0 && wholeArg(2) <= 15) rs.decimals = uint16_t(wholeArg(2));
      returnInt(old);
      break;
    }
    case SET_DATEFORMAT: {
      std::string old(cs.dateFormat, size_t(cs.dateFormatLength));
      if (isText(2)) SetDateFormat(std::string(textArg(2)).c_str());
      returnText(old);
      break;
    }
    case SET_EPOCH: {
      int old = runtimeSettings().epochYear;
      if (isNumber(2) && wholeArg(2) >= 0 && wholeArg(2) <= 9999) SetEpoch(int(wholeArg(2)));
      returnInt(old);
      break;
    }
    default: changeKept(isNumber(1) ? int(wholeArg(1)) : 0); break;
  }
  return 0;
}

// __SETCENTURY([lOn | "ON" | "OFF"]) -> .T. when the date format showed four-digit years.
uint16_t SetCentury() {
  ConversionSettings& cs = conversionSettings();
  std::string format(cs.dateFormat, size_t(cs.dateFormatLength));
  size_t at = format.find("YYYY");
  bool old = at != std::string::npos, now;
  if (logicalArg(1, now) && now != old) {
    if (now) {
      at = format.find("YY");
      if (at != std::string::npos) format.insert(at, "YY");
    } else {
      format.erase(at, 2);
    }
    SetDateFormat(format.c_str());
  }
  ReturnLogical(old);
  return 0;
}

}  // namespace

TARN_MODULE(stdlib_set) = {
    {},
    TARN_NATIVE("SET", Set),
    TARN_NATIVE("__SETCENTURY", SetCentury),
};

}  // namespace tarn::stdlib

namespace tarn {

bool keptLogicalSetting(SetSpecifier n) {
  if (n < 1 || n > SET_COUNT || setKindOf(n) != SetKind::Logical) return false;
  return stdlib::keptSettings()[size_t(n)].logical;
}

}  // namespace tarn
