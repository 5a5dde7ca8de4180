/*
 * Shows the platform's open or save file box and keeps the chosen name and filter in the object.
 * Execute packs the filter pairs into the text form the box expects, runs it through runDisabled,
 * and on confirmation stores filterIndex before the name, because the extension to append depends
 * on the filter chosen. Programs see the same filters as an array of two-element arrays, which
 * filterGetter builds and filterSetter checks. Opening and saving share this path; save_ only
 * selects the platform call.
 */
#include "gui/dialogs/filedialog.h"

#include <cstring>

#include "image/module.h"
#include "lib/datenum/characters.h"
#include "platform/commdlg/commdlg.h"
#include "platform/win.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

// Explorer style, no test file creation, hook, no directory change, no read-only box.
constexpr DWORD kFileFlags = 0x9002C;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string WithFilterExtension(const std::string& name, const std::string& pattern) {
  // The search for a dot starts after the last separator, so a dot in a folder name does not
  // count: "/a.b/report" with "*.txt;*.doc" becomes "/a.b/report.txt", since only the first
  // pattern is used.
  size_t base = name.find_last_of("/\\");
  base = base == std::string::npos ? 0 : base + 1;
  if (name.find('.', base) != std::string::npos) return name;
  std::string first = pattern.substr(0, pattern.find(';'));
  size_t dot = first.rfind('.');
  if (dot == std::string::npos) return name;
  std::string ext = first.substr(dot + 1);
  // A wildcard extension, as in "*.*", names no real extension, so the name stays as typed.
  if (ext.empty() || ext.find_first_of("*?") != std::string::npos) return name;
  if (name.size() + 1 + ext.size() > 259) return name;
  return name + "." + ext;
}

bool TOpenDialog::Execute() {
  std::string filterText;
  for (const auto& [description, pattern] : filters) {
    filterText += description;
    filterText += '\0';
    filterText += pattern;
    filterText += '\0';
  }
  // The list ends with an extra null: {"Text", "*.txt"} becomes Text, null, *.txt, null, null.
  // Without it the box would read past the last pair.
  filterText += '\0';
  // Zero-filled, with at most 259 of its 260 bytes copied in, so the text stays terminated however
  // long the public fileName is.
  char buffer[MAX_PATH] = {};
  std::string initialDir;
  if (!fileName.empty() && isSeparator(fileName.back())) initialDir = fileName;
  else std::memcpy(buffer, fileName.data(), std::min<size_t>(fileName.size(), MAX_PATH - 1));
  OPENFILENAME ofn{};
  ofn.lpstrFilter = filters.empty() ? nullptr : filterText.data();
  ofn.nFilterIndex = DWORD(filterIndex > 0 ? filterIndex : 0);
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.Flags = kFileFlags;
  ofn.lpfnHook = &TSystemDialog::Hook;
  bool confirmed = runDisabled([&](HWND owner) {
    ofn.hwndOwner = owner;
    return (save_ ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn)) != FALSE;
  });
  if (!confirmed) return false;
  filterIndex = int32_t(ofn.nFilterIndex);
  std::string chosen(buffer, strnlen(buffer, sizeof buffer));
  // The box counts filters from 1, hence the subtraction; 0 or an index past the list leaves the
  // chosen name unchanged.
  if (filterIndex >= 1 && size_t(filterIndex) <= filters.size())
    chosen = WithFilterExtension(chosen, filters[size_t(filterIndex - 1)].second);
  setFileName(chosen);
  return true;
}

uint16_t TOpenDialog::filterGetter() {
  Item array = newArray(uint32_t(filters.size()));
  Item* held = NewHolder(&array);
  for (size_t i = 0; i < filters.size(); ++i) {
    Item pair = newArray(2);
    Item* p = NewHolder(&pair);
    arraySetText(*p, 1, filters[i].first.data(), uint32_t(filters[i].first.size()));
    arraySetText(*p, 2, filters[i].second.data(), uint32_t(filters[i].second.size()));
    // The pair is stored in the outer array before its own holder is released.
    arraySet(*held, uint32_t(i + 1), *p);
    ReleaseHolder(p);
  }
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TOpenDialog::filterSetter() {
  Item value = *ParamItem(1);
  if (!isArray(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  // Pairs are gathered aside and moved into filters only after every element has passed, so a bad
  // element raises the error and leaves the old filters whole. An empty array is valid and clears
  // them.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (uint32_t i = 1; i <= arrayLength(value); ++i) {
    const Item& e = *arrayElement(value, i);
    if (!isArray(e) || arrayLength(e) != 2 || !isString(*arrayElement(e, 1)) ||
        !isString(*arrayElement(e, 2)))
      return RaiseGuiError(GUI_ERROR_ARGUMENT);
    pairs.emplace_back(std::string(CharacterBytes(*arrayElement(e, 1))),
                       std::string(CharacterBytes(*arrayElement(e, 2))));
  }
  filters = std::move(pairs);
  ReturnItem(value);
  return 0;
}

void TOpenDialog::RegisterMethods(uint16_t cls) {
  TSystemDialog::RegisterMethods(cls);
  TextProperty<&TOpenDialog::fileName, &TOpenDialog::setFileName>(cls, "FileName");
  AddNativeProperty(cls, "Filter", &detail::methodCall<&TOpenDialog::filterGetter>,
                    &detail::methodCall<&TOpenDialog::filterSetter>);
  NumberProperty<&TOpenDialog::filterIndex>(cls, "FilterIndex");
}

TARN_MODULE(gui_filedialog) = {{},
                               TARN_NATIVE("TOPENDIALOG", ClassFunction<TOpenDialog>),
                               TARN_NATIVE("TSAVEDIALOG", ClassFunction<TSaveDialog>)};

}  // namespace tarn::gui
