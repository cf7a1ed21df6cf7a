/*
 * Resolves the user's folders from environment variables, the user-dirs.dirs file and the password
 * database, and finds the running program through /proc/self/exe. Each folder lookup starts from
 * AbsoluteEnv, which accepts a variable only when it begins with '/'. Otherwise it falls back to a
 * folder below GetHomeDir, which in turn falls back to the account's home entry and finally to
 * "/". Nothing is cached, so a changed environment or file shows on the next call.
 */
#include "host/core/specialfolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/strutils.h"
#include "host/core/sysutils.h"

namespace {

// The value of an environment variable when it is an absolute path.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  // An empty variable fails the v[0] test as well, so unset and empty are treated alike.
  if (v == nullptr || v[0] != '/') return std::string();
  return ExcludeTrailingPathDelimiter(v);
}

std::string BaseDir(const char* variable, const char* fallbackBelowHome) {
  std::string dir = AbsoluteEnv(variable);
  if (!dir.empty()) return dir;
  // Example: with XDG_DATA_HOME unset and HOME=/home/u, the result is /home/u/.local/share; the
  // folder is not checked for existence.
  return IncludeTrailingPathDelimiter(GetHomeDir()) + fallbackBelowHome;
}

// One line of user-dirs.dirs: XDG_NAME_DIR="$HOME/Folder" or "/abs/path",
// in shell quoting. Returns the folder or "" when the line does not say.
std::string ParseUserDirValue(std::string_view raw) {
  std::string value = Trim(raw);
  // Only a double-quoted value is unescaped: each backslash makes the next character literal, and
  // a lone backslash at the end is kept as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    const std::string_view inner(value.data() + 1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i) {
      if (inner[i] == '\\' && i + 1 < inner.size()) {
        out += inner[++i];
      } else {
        out += inner[i];
      }
    }
    value = out;
  }
  // $HOME must end the value or be followed by '/'. For example, "$HOME/Docs" with home /home/u
  // gives /home/u/Docs, while "$HOMEDIR/x" is not expanded and, being relative, gives "".
  for (const std::string_view home : {std::string_view("$HOME"), std::string_view("${HOME}")}) {
    if (value.compare(0, home.size(), home) == 0 &&
        (value.size() == home.size() || value[home.size()] == '/')) {
      return ExcludeTrailingPathDelimiter(GetHomeDir() + value.substr(home.size()));
    }
  }
  if (!value.empty() && value[0] == '/') return ExcludeTrailingPathDelimiter(value);
  return std::string();  // relative: not allowed
}

std::string DocumentsDir() {
  const std::string file = GetUserConfigDir() + "/user-dirs.dirs";
  std::string found;
  if (FileExists(file)) {
    std::string text;
    try {
      text = ReadFileBytes(file);
    } catch (const EInOutError&) {
      text.clear();  // unreadable: the default below
    }
    size_t start = 0;
    // Lines are split on '\n' only; a last line without a newline is still read because end falls
    // back to text.size().
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = Trim(std::string_view(text).substr(start, end - start));
      start = end + 1;
      if (line.empty() || line[0] == '#') continue;
      const size_t eq = line.find('=');
      // The name must match exactly after trimming, with case significant.
      if (eq == std::string::npos || Trim(line.substr(0, eq)) != "XDG_DOCUMENTS_DIR") continue;
      const std::string dir = ParseUserDirValue(line.substr(eq + 1));
      if (!dir.empty()) found = dir;  // the last valid assignment wins, as in the shell
    }
  }
  if (!found.empty()) return found;
  return IncludeTrailingPathDelimiter(GetHomeDir()) + "Documents";
}

std::string ProgramDataDir() {
  const char* v = std::getenv("XDG_CONFIG_DIRS");
  if (v != nullptr) {
    const std::string_view all(v);
    size_t start = 0;
    // The test uses <= so that an empty last entry is still visited. Empty and relative entries
    // are skipped, so "rel:/opt/xdg/" gives /opt/xdg.
    while (start <= all.size()) {
      size_t end = all.find(':', start);
      if (end == std::string_view::npos) end = all.size();
      const std::string_view entry = all.substr(start, end - start);
      if (!entry.empty() && entry[0] == '/') return ExcludeTrailingPathDelimiter(entry);
      start = end + 1;
    }
  }
  return "/etc/xdg";
}

}  // namespace

std::string GetHomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw;
  passwd* result = nullptr;
  // When the lookup fails or the entry has no absolute home folder, "/" is returned below.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && result->pw_dir[0] == '/')
    return ExcludeTrailingPathDelimiter(result->pw_dir);
  return "/";
}

std::string GetUserConfigDir() { return BaseDir("XDG_CONFIG_HOME", ".config"); }

std::string GetSpecialFolderPath(TSpecialFolderKind kind) {
  switch (kind) {
    case TSpecialFolderKind::UserAppDataRoaming:
      return GetUserConfigDir();
    case TSpecialFolderKind::UserAppDataLocal:
      return BaseDir("XDG_DATA_HOME", ".local/share");
    case TSpecialFolderKind::UserDocuments:
      return DocumentsDir();
    case TSpecialFolderKind::ProgramData:
      return ProgramDataDir();
  }
  // Reached only for a value outside the enumerators, since each enumerator returns above.
  return std::string();
}

std::string GetExecutablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    // readlink writes no terminator and truncates silently, so a result that fills the buffer may
    // be cut off. The buffer doubles until the link fits with room to spare.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string GetExecutableDir() { return ExtractFilePath(GetExecutablePath()); }
