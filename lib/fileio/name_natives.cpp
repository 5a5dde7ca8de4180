// FERASE, FRENAME, FILE, DIRECTORY and CURDIR: files by name.
#include <ctime>
#include <string>
#include <vector>

#include "lib/datenum/daynumber.h"
#include "lib/fileio/filearg.h"
#include "lib/os/filemask.h"
#include "lib/fileio/subcodes.h"
#include "lib/os/directory.h"
#include "lib/os/file.h"
#include "lib/stdlib/arguments.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn {
namespace {

using stdlib::isText;
using stdlib::omitted;

// "dir/mask" -> "dir/" and "mask"; an empty mask means every name.
void splitPattern(const std::string& pattern, std::string& dir, std::string& mask) {
  size_t sep = pattern.rfind('/');
  dir = sep == std::string::npos ? "" : pattern.substr(0, sep + 1);
  mask = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
  if (mask.empty()) mask = "*.*";
}

uint16_t Ferase() {
  if (!isText(1)) return stdlib::argError(SUB_FERASE);
  stdlib::returnInt(DeleteFile(fileNameArg(1).c_str()) ? 0 : -1);
  return STATUS_OK;
}

uint16_t Frename() {
  if (!isText(1) || !isText(2)) return stdlib::argError(SUB_FRENAME);
  stdlib::returnInt(RenameFile(fileNameArg(1).c_str(), fileNameArg(2).c_str()) ? 0 : -1);
  return STATUS_OK;
}

// FILE(cMask): some file (not a directory, not hidden when a mask) matches.
uint16_t File() {
  if (!isText(1)) return stdlib::argError(SUB_FILE);
  std::string pattern = fileNameArg(1);
  std::string dir, mask;
  splitPattern(pattern, dir, mask);
  bool found = false;
  if (pattern.empty()) {
    found = false;
  } else if (!hasWildcards(mask)) {
    DirectoryEntry e;
    found = StatFile(pattern.c_str(), e) && !e.directory;
  } else {
    std::vector<DirectoryEntry> entries;
    if (ReadDirectory(dir.c_str(), entries)) {
      for (const DirectoryEntry& e : entries)
        if (!e.directory && !e.hidden && matchesMask(mask, e.name)) found = true;
    }
  }
  ReturnLogical(found);
  return STATUS_OK;
}

struct AttributeFilter {
  bool directories = false;
  bool hidden = false;
  bool volume = false;
};

AttributeFilter filterOf(std::string_view attributes) {
  AttributeFilter f;
  for (char c : attributes) {
    switch (c) {
      case 'D': case 'd': f.directories = true; break;
      case 'H': case 'h': f.hidden = true; break;
      case 'V': case 'v': f.volume = true; break;
    }
  }
  return f;
}

std::string attributeText(const DirectoryEntry& e) {
  std::string a;
  if (e.readOnly) a += 'R';
  if (e.hidden) a += 'H';
  if (e.directory) a += 'D';
  return a;
}

// One row of DIRECTORY(): { name, size, date, time, attributes }.
void fillRow(const Item& row, const DirectoryEntry& e) {
  arraySetText(row, 1, e.name.data(), uint32_t(e.name.size()));
  Item size = e.size <= INT32_MAX ? intItem(int32_t(e.size)) : doubleItem(double(e.size), 0, 0);
  arraySet(row, 2, size);
  struct tm t {};
  localtime_r(&e.modified, &t);
  arraySet(row, 3, dateItem(DayNumber(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900)));
  char time[16];
  snprintf(time, sizeof time, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  arraySetText(row, 4, time, 8);
  std::string attributes = attributeText(e);
  arraySetText(row, 5, attributes.data(), uint32_t(attributes.size()));
}

// DIRECTORY([cMask], [cAttributes]): the matching entries, sorted by name.
// Directories only with "D", hidden names only with "H"; there are no
// volume labels, so "V" gives an empty array.
uint16_t Directory() {
  if (!(omitted(1) || isText(1)) || !(omitted(2) || isText(2)))
    return stdlib::argError(SUB_DIRECTORY);
  std::string dir, mask;
  splitPattern(omitted(1) ? "" : fileNameArg(1), dir, mask);
  AttributeFilter filter = filterOf(omitted(2) ? "" : stdlib::textArg(2));
  std::vector<DirectoryEntry> entries, chosen;
  if (!filter.volume && ReadDirectory(dir.c_str(), entries)) {
    for (DirectoryEntry& e : entries) {
      if (e.directory && !filter.directories) continue;
      if (e.hidden && !filter.hidden) continue;
      if (matchesMask(mask, e.name)) chosen.push_back(std::move(e));
    }
  }
  Item list = newArray(uint32_t(chosen.size()));
  Item* keep = NewHolder(&list);
  for (size_t i = 0; i < chosen.size(); ++i) {
    Item row = newArray(5);
    arraySet(list, uint32_t(i + 1), row);
    fillRow(row, chosen[i]);
  }
  ReturnItem(list);
  ReleaseHolder(keep);
  return STATUS_OK;
}

// CURDIR([cDrive]): the current directory without its leading separator;
// there are no drives, so the argument only has to be character.
uint16_t Curdir() {
  if (!(omitted(1) || isText(1))) return stdlib::argError(SUB_CURDIR);
  std::string dir = CurrentDirectory();
  stdlib::returnText(dir.empty() ? dir : dir.substr(1));
  return STATUS_OK;
}

}  // namespace

TARN_MODULE(fileio_names) = {
    {},
    TARN_NATIVE("FERASE", Ferase),
    TARN_NATIVE("FRENAME", Frename),
    TARN_NATIVE("FILE", File),
    TARN_NATIVE("DIRECTORY", Directory),
    TARN_NATIVE("CURDIR", Curdir),
};

}  // namespace tarn
