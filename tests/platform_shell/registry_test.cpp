// Registry keys in memory, and document registration published as freedesktop files.
#include "platform/shell/registry.h"

#include <cstring>

#include "tests/platform_shell/shell_fixture.h"

namespace tarn::win::testing {
namespace {

class RegistryTest : public ShellTest {
 protected:
  void SetUp() override {
    // The base must run first: it creates the scratch directory that the paths below are built
    // from.
    ShellTest::SetUp();
    // No cache-rebuilding tools are found, so nothing runs behind the test's back.
    std::filesystem::create_directory(scratch_ + "/bin");
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (scratch_ + "/bin").c_str(), 1);
    // Published files land under the scratch directory, where DesktopFile and MimeFile read them
    // and the base TearDown removes them.
    setenv("XDG_DATA_HOME", (scratch_ + "/data").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    ShellTest::TearDown();
  }

  // Writes the unnamed default value of a key under HKEY_CLASSES_ROOT, creating the key if needed.
  // A failed ASSERT returns from this helper only, so the calling test carries on with the failure
  // recorded.
  static void SetDefault(const std::string& key, const std::string& value) {
    HKEY k;
    DWORD disposition;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_SET_VALUE, nullptr, &k, &disposition),
              ERROR_SUCCESS);
    // The null name selects the default value, and the size counts the terminating null, as REG_SZ
    // data expects.
    ASSERT_EQ(RegSetValueEx(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            DWORD(value.size() + 1)),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  }

  // The writes document registration makes, in its order.
  static void RegisterDocument(const std::string& ext, const std::string& description,
                               const std::string& exe) {
    std::string type = ext + ".Document";
    // The program path goes in unquoted even when it has spaces, so "/opt/mi programa/editor" is
    // stored as /opt/mi programa/editor "%1", and whatever reads the command must find where the
    // program ends.
    std::string open = exe + " \"%1\"";
    SetDefault("." + ext, type);
    SetDefault("." + ext + "\\shell\\open\\command", open);
    SetDefault(type, description);
    SetDefault(type + "\\DefaultIcon", exe + ",0");
    SetDefault(type + "\\shell\\open\\command", open);
  }

  std::string DesktopFile(const std::string& ext) {
    // ReadFile gives an empty string for a file that was not published, which Line then reports as
    // "<missing>".
    return ReadFile(scratch_ + "/data/applications/tarn-" + ext + ".desktop");
  }
  std::string MimeFile(const std::string& ext) {
    return ReadFile(scratch_ + "/data/mime/packages/tarn-" + ext + ".xml");
  }

  std::string oldPath_;
};

// Returns the value of the first "key=" that starts a line. The newline in the search keeps "Type"
// from matching inside "MimeType=", and it also means that the very first line of the file is not
// found.
std::string Line(const std::string& file, const std::string& key) {
  size_t at = file.find("\n" + key + "=");
  if (at == std::string::npos) return "<missing>";
  at += key.size() + 2;
  // Without a closing newline find returns npos, and substr then stops at the end of the text.
  return file.substr(at, file.find('\n', at) - at);
}

// Reads an Exec value back the way a desktop does: string escapes, then quoting, then field
// codes (%f stays as a word of its own).
std::vector<std::string> ExecWords(const std::string& value) {
  // The first pass undoes the string escapes alone. It has to be complete before quoting is looked
  // at, because a backslash that quoting needs is itself stored doubled.
  std::string s;
  for (size_t i = 0; i < value.size(); i++) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      char c = value[++i];
      s += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    } else {
      s += value[i];
    }
  }
  std::vector<std::string> words;
  std::string w;
  // The flag any records that a quote was seen, so that "" still counts as an empty word, while a
  // run of spaces yields none.
  bool quoted = false, any = false;
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    // Inside quotes a backslash makes the next character literal, so an escaped quote does not end
    // the word.
    if (quoted && c == '\\' && i + 1 < s.size()) {
      w += s[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any || !w.empty()) words.push_back(w);
      w.clear();
      // The field code test below only folds %% into one percent sign. A single % falls through to
      // the last branch, which is how %f survives as text.
      any = false;
    } else if (c == '%' && i + 1 < s.size() && s[i + 1] == '%') {
      w += '%';
      i++;
    } else {
      w += c;
    }
  }
  // The last word has no space after it to push it.
  if (any || !w.empty()) words.push_back(w);
  return words;
}

TEST_F(RegistryTest, KeysAndValuesFollowTheWin32Results) {
  HKEY k;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tarn\\Prueba", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
  const char value[] = "valor";
  ASSERT_EQ(RegSetValueEx(k, "Nombre", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          sizeof value),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);

  // Names are case-insensitive; the parent was made on the way.
  HKEY again;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\tarn\\prueba", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
  HKEY parent;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tarn", 0, KEY_READ, &parent),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // With no data buffer the call only reports the type and the size, which is 6 for "valor" with
  // its null.
  EXPECT_EQ(RegQueryValueEx(again, "NOMBRE", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_EQ(size, DWORD(sizeof value));
  char small[3];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(again, "Nombre", nullptr, nullptr, reinterpret_cast<BYTE*>(small),
                            &size),
            ERROR_MORE_DATA);
  // Even on failure the size is overwritten with the 6 bytes needed, so it must be set to the
  // buffer's capacity again before the next query.
  EXPECT_EQ(size, DWORD(sizeof value));
  char out[16];
  size = sizeof out;
  EXPECT_EQ(RegQueryValueEx(again, "Nombre", nullptr, nullptr, reinterpret_cast<BYTE*>(out),
                            &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(out, "valor");
  EXPECT_EQ(RegQueryValueEx(again, "Otro", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);

  // Closed handles are stale for every call.
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(again), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueEx(again, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueEx(again, "Nombre", nullptr, nullptr, nullptr, &size),
            ERROR_INVALID_HANDLE);
  HKEY none;
  EXPECT_EQ(RegCreateKeyEx(again, "x", 0, nullptr, 0, 0, nullptr, &none, nullptr),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "No\\Existe", 0, KEY_READ, &none),
            ERROR_FILE_NOT_FOUND);
  // A path that begins with a backslash is refused as malformed instead of being read as starting
  // from the root.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "\\Mal", 0, nullptr, 0, 0, nullptr, &none, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ADocumentTypeBecomesAMimeTypeAndADesktopEntry) {
  // The literal is split after \xE1 because the c that follows is a hex digit and would be taken
  // into the escape. The byte E1 must be published as the UTF-8 pair C3 A1.
  RegisterDocument("tdoc", "Documento de pr\xE1" "cticas <Tarn & co>", "/opt/tarn/bin/editor");
  std::string entry = DesktopFile("tdoc");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
  EXPECT_EQ(Line(entry, "Type"), "Application");
  EXPECT_EQ(Line(entry, "Name"), "Documento de pr\xC3\xA1" "cticas <Tarn & co>");
  EXPECT_EQ(Line(entry, "Exec"), "\"/opt/tarn/bin/editor\" %f");
  EXPECT_EQ(Line(entry, "MimeType"), "application/x-tarn-tdoc;");

  std::string mime = MimeFile("tdoc");
  EXPECT_NE(mime.find("<mime-type type=\"application/x-tarn-tdoc\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.tdoc\"/>"), std::string::npos);
  // The same description stands unescaped in the desktop entry's Name, but XML needs <, > and &
  // written as entities.
  EXPECT_NE(mime.find("<comment>Documento de pr\xC3\xA1" "cticas &lt;Tarn &amp; co&gt;</comment>"),
            std::string::npos);
}

TEST_F(RegistryTest, TheProgramPathSurvivesQuotingWhateverItHolds) {
  const std::string paths[] = {
      "/opt/mi programa/editor",
      "/tmp/a\"b`c$HOME\\d",
      "/tmp/100% $(rm -rf x); echo",
      "/tmp/caf\xE9/editor",
  };
  // What the words must read back as: the same paths, except that the single byte E9 has become
  // UTF-8.
  const std::string utf8[] = {
      "/opt/mi programa/editor",
      "/tmp/a\"b`c$HOME\\d",
      "/tmp/100% $(rm -rf x); echo",
      "/tmp/caf\xC3\xA9/editor",
  };
  for (size_t i = 0; i < std::size(paths); i++) {
    // Each path gets its own extension, and with it its own desktop file, so no case reads the
    // result of an earlier one.
    std::string ext = "ext" + std::to_string(i);
    RegisterDocument(ext, "Tipo", paths[i]);
    std::vector<std::string> words = ExecWords(Line(DesktopFile(ext), "Exec"));
    // Exactly two words show that no space, quote or semicolon in the path split it, and that %f
    // stayed outside the quotes.
    ASSERT_EQ(words.size(), 2u) << paths[i];
    EXPECT_EQ(words[0], utf8[i]);
    EXPECT_EQ(words[1], "%f");
  }
  RegisterDocument("esc", "Tipo", "/tmp/a\\b$c");
  EXPECT_EQ(Line(DesktopFile("esc"), "Exec"), "\"/tmp/a\\\\\\\\b\\\\$c\" %f");
}

TEST_F(RegistryTest, UnsafeNamesAndIncompleteTypesPublishNothing) {
  RegisterDocument("../../evil", "Tipo", "/bin/editor");
  RegisterDocument("a/b", "Tipo", "/bin/editor");
  // A newline in the program path would start a line of its own in the line-based desktop entry,
  // so this type must not be published either.
  RegisterDocument("ctl", "Tipo", "/bin/edi\ntor");
  SetDefault(".half", "half.Document");  // a type without an open command
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(scratch_ + "/evil.desktop"));
  for (const char* dir : {"/data/applications", "/data/mime/packages"}) {
    std::filesystem::path p = scratch_ + dir;
    // Having no directory at all also counts as nothing published.
    if (!std::filesystem::exists(p)) continue;
    for (const auto& f : std::filesystem::directory_iterator(p, ec)) {
      ADD_FAILURE() << "unexpected " << f.path();
    }
  }
  // The keys themselves were still made.
  HKEY k;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, ".half", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

}  // namespace
}  // namespace tarn::win::testing
