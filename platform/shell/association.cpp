// Publishing document types: the registry's extension keys become a shared-mime-info package
// and a Desktop Entry that opens the program with the document.
#include "platform/shell/association.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/shell/registry.h"
#include "platform/shell/shellstate.h"
#include "platform/shell/spawn.h"
#include "text/cp1252.h"

namespace tarn::win {

namespace {

// Reading the bytes as unsigned matters: as signed chars, code page 1252 letters such as 0xE9
// would be negative, fall below 0x20 and count as controls.
bool HasControl(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Extensions name files and MIME types, so only plain characters are published.
bool PlainExtension(const std::string& ext) {
  // The extension goes unescaped into file names, the MIME type and the glob, so
  // PublishAssociations relies on this test to keep out slashes, dots, quotes and markup.
  if (ext.empty() || ext.size() > 32) return false;
  for (char c : ext) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Makes one Exec argument: a backslash goes before each character that stays special inside double
// quotes, and a percent sign is doubled so it isn't read as a field code. For example, a$b 5%
// becomes "a\$b 5%%".
std::string Quoted(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

std::string XmlText(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters, tab and newline included, are dropped; the cast lets the high bytes
        // of UTF-8 sequences through.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    }
  }
  return out;
}

// Folds ASCII letters only; other bytes must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Utf8(const std::string& ansi) { return Utf8From1252(ansi.data(), ansi.size()); }

// A file that cannot be opened reads as empty text, which WriteIfChanged relies on for a first
// write.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes through a temporary file and a rename so a reader never sees half a file; true
// when the content changed.
bool WriteIfChanged(const std::string& dir, const std::string& name, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  std::string path = dir + "/" + name;
  // Equal content leaves the file untouched, so a repeated registry write does not make
  // PublishAssociations rebuild the desktop's caches. A false result therefore means either
  // unchanged or failed.
  if (ReadAll(path) == text) return false;
  // The temporary file sits in the target directory so that the rename stays within one file
  // system; the process id keeps two running programs from sharing it.
  std::string tmp = dir + "/." + name + "." + std::to_string(getpid()) + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A write may take only part of the text, so the loop continues from done; an error ends it
    // and shows up as a short count below.
    if (n <= 0) break;
    done += size_t(n);
  }
  // close comes first in the condition so that the descriptor is released even after a short
  // write.
  bool ok = close(fd) == 0 && done == text.size();
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string DataHome() {
  const char* data = getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return data;
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

std::string DesktopString(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Works inwards from the end: trims blanks, removes one trailing placeholder, splits the rest into
// words and quotes each. For example, "/opt/my app/t" -o "%1" becomes "/opt/my app/t" "-o" %f.
std::string DesktopExec(const std::string& command) {
  std::string cmd = command;
  while (!cmd.empty() && cmd.back() == ' ') cmd.pop_back();
  bool withFile = false;
  for (const char* placeholder : {"\"%1\"", "%1"}) {
    std::string p = placeholder;
    // Only a placeholder at the very end counts as the document; one elsewhere stays as text, and
    // Quoted turns it into a literal %%1.
    if (cmd.size() >= p.size() && cmd.compare(cmd.size() - p.size(), p.size(), p) == 0) {
      cmd.resize(cmd.size() - p.size());
      withFile = true;
      break;
    }
  }
  while (!cmd.empty() && cmd.back() == ' ') cmd.pop_back();
  // A command that was nothing but a placeholder ends here; the empty result makes
  // PublishAssociations skip the extension.
  if (cmd.empty() || HasControl(cmd)) return {};
  std::vector<std::string> words;
  if (cmd[0] == '"') {
    // A quoted program may be followed by blank-separated arguments.
    size_t close = cmd.find('"', 1);
    if (close == std::string::npos) return {};
    words.push_back(cmd.substr(1, close - 1));
    std::istringstream rest(cmd.substr(close + 1));
    std::string w;
    while (rest >> w) {
      if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      words.push_back(w);
    }
  } else {
    // An unquoted program is the whole text: program paths may contain blanks.
    words.push_back(cmd);
  }
  if (words[0].empty()) return {};
  std::string exec;
  for (const std::string& w : words) {
    if (!exec.empty()) exec += ' ';
    exec += Quoted(Utf8(w));
  }
  // The field code is added after quoting, because Quoted would double its percent sign and turn
  // it into plain text.
  if (withFile) exec += " %f";
  // Exec values are escaped twice: Quoted escapes for the command line, then this doubles each
  // backslash for the entry file's string syntax, so \$ is written as \\$.
  return DesktopString(exec);
}

void PublishAssociations(const std::string& changedKey) {
  std::string home = DataHome();
  if (home.empty()) return;
  // Keeps the part before the first backslash, or the whole key when there is none: .abc\shell
  // gives .abc.
  std::string top = changedKey.substr(0, changedKey.find('\\'));
  auto& classes = TheShell().registry[HandleValue(HKEY_CLASSES_ROOT)];
  bool changed = false;
  for (const auto& [path, key] : classes) {
    // Only top-level extension keys pass; a lone dot and subkeys such as .abc\shell do not.
    if (path.size() < 2 || path[0] != '.' || path.find('\\') != std::string::npos) continue;
    std::string type = DefaultText(path);
    // Only the extension whose keys, or whose document type's keys, were written.
    if (path != top && !EqualNoCase(type, top)) continue;
    std::string ext = path.substr(1);
    if (!PlainExtension(ext) || type.empty()) continue;
    // The document type's open command wins; one stored under the extension itself is the
    // fallback.
    std::string command = DefaultText(type + "\\shell\\open\\command");
    if (command.empty()) command = DefaultText(path + "\\shell\\open\\command");
    std::string exec = DesktopExec(command);
    if (exec.empty()) continue;
    std::string description = DefaultText(type);
    if (description.empty()) description = type;
    // The type is named after the extension, so two extensions sharing one document type each get
    // their own pair of files.
    std::string mime = "application/x-tarn-" + ext;

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + mime + "\">\n"
        "    <comment>" + XmlText(Utf8(description)) + "</comment>\n"
        "    <glob pattern=\"*." + ext + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=" + DesktopString(Utf8(description)) + "\n"
        "Exec=" + exec + "\n"
        "MimeType=" + mime + ";\n"
        "NoDisplay=true\n"
        "Terminal=false\n";
    // The |= operator runs both writes regardless; a short-circuiting || would skip the desktop
    // entry once the package had changed.
    changed |= WriteIfChanged(home + "/mime/packages", "tarn-" + ext + ".xml", xml);
    changed |= WriteIfChanged(home + "/applications", "tarn-" + ext + ".desktop", entry);
  }
  if (!changed) return;
  // The desktop reads the new type once its caches are rebuilt; missing tools are fine.
  SpawnDetached({"update-mime-database", home + "/mime"});
  SpawnDetached({"update-desktop-database", home + "/applications"});
}

}  // namespace tarn::win
