#include "host/core/fileutils.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "host/core/sysutils.h"

namespace {

TAtomicWriteHook& WriteHook() {
  static TAtomicWriteHook hook;
  return hook;
}

size_t NameStart(std::string_view fileName) {
  const size_t p = fileName.rfind(PathDelim);
  return p == std::string_view::npos ? 0 : p + 1;
}

[[noreturn]] void RaiseIO(const std::string& what, const std::string& path, int err) {
  throw EInOutError(what + " '" + path + "': " + std::strerror(err), err);
}

mode_t CurrentUmask() {
  // umask can only be read by setting it; put it back at once.
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a write to `fileName` replaces: the one a symbolic link points to.
std::string WriteTarget(const std::string& fileName) {
  struct stat lst;
  if (::lstat(fileName.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(fileName.c_str(), resolved) != nullptr) return resolved;
  }
  return fileName;
}

// Whether the caller may write the existing file `target` (see
// WriteFileAtomically); sets errno when not.
bool MayWrite(const std::string& target, const struct stat& st) {
  if (::geteuid() == 0) {
    if ((st.st_mode & 0222) != 0) return true;
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// Temporary files are ".<name>.tmp-<pid>-XXXXXX": the name ties them to
// their target and the process number to the writer.
std::string TempPrefix(const std::string& name) { return "." + name + ".tmp-"; }

// The writer's process number when `entry` is a temporary file of the
// target with this prefix, otherwise 0.
pid_t TempWriter(std::string_view entry, std::string_view prefix) {
  if (entry.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = entry.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10) return 0;
  long long pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  const std::string_view unique = rest.substr(dash + 1);
  if (unique.size() != 6) return 0;
  for (char c : unique)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 0;
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// A write in progress takes milliseconds; a temporary file this old was
// left by a writer that will not finish, whoever it was.
constexpr time_t kStaleTempSeconds = 10 * 60;

// Removes the temporary files of `name` in `dir` that no writer will
// finish: their process has ended (a kill -9 or a power cut during a
// write), or they are too old to be a write in progress. A process number
// that is alive may belong to another program (numbers are reused, and a
// folder may be shared with other process namespaces), so such files wait
// for the age limit.
void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  const std::string prefix = TempPrefix(name);
  const pid_t self = ::getpid();
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const pid_t writer = TempWriter(e->d_name, prefix);
    if (writer == 0) continue;
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    const bool ended = writer != self && ::kill(writer, 0) != 0 && errno == ESRCH;
    const bool old = now - st.st_mtim.tv_sec > kStaleTempSeconds;
    if (ended || old) ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

std::string ExtractFilePath(std::string_view fileName) {
  return std::string(fileName.substr(0, NameStart(fileName)));
}

std::string ExtractFileDir(std::string_view fileName) {
  const size_t start = NameStart(fileName);
  if (start == 0) return std::string();
  if (start == 1) return "/";
  return std::string(fileName.substr(0, start - 1));
}

std::string ExtractFileName(std::string_view fileName) {
  return std::string(fileName.substr(NameStart(fileName)));
}

std::string ExtractFileExt(std::string_view fileName) {
  const size_t start = NameStart(fileName);
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot < start) return std::string();
  return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
  const size_t start = NameStart(fileName);
  size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot < start) dot = fileName.size();
  return std::string(fileName.substr(0, dot)) + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string s(path);
  if (s.empty() || s.back() != PathDelim) s += PathDelim;
  return s;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string s(path);
  while (s.size() > 1 && s.back() == PathDelim) s.pop_back();
  return s;
}

bool IsPathAbsolute(std::string_view path) { return !path.empty() && path[0] == PathDelim; }

std::string GetCurrentDir() {
  std::vector<char> buf(PATH_MAX);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
  return std::string(buf.data());
}

std::string ExpandFileName(std::string_view fileName) {
  std::string full = IsPathAbsolute(fileName)
                         ? std::string(fileName)
                         : IncludeTrailingPathDelimiter(GetCurrentDir()) + std::string(fileName);
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find(PathDelim, i);
    if (j == std::string::npos) j = full.size();
    const std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += PathDelim + p;
  if (out.empty()) out = "/";
  // Keep a trailing delimiter the caller wrote ("dir/").
  if (!fileName.empty() && fileName.back() == PathDelim && out != "/") out += PathDelim;
  return out;
}

bool FileExists(const std::string& fileName) {
  struct stat st;
  return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& dirName) {
  struct stat st;
  return ::stat(dirName.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dirName) {
  if (dirName.empty()) return false;
  const std::string dir = ExcludeTrailingPathDelimiter(dirName);
  if (DirectoryExists(dir)) return true;
  const std::string parent = ExtractFileDir(dir);
  if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
  if (::mkdir(dir.c_str(), 0777) == 0) return true;
  return errno == EEXIST && DirectoryExists(dir);
}

bool DeleteFile(const std::string& fileName) { return ::unlink(fileName.c_str()) == 0; }

std::string ReadFileBytes(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseIO("Cannot read", fileName, errno);
  std::string out;
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      RaiseIO("Cannot read", fileName, EISDIR);
    }
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      RaiseIO("Cannot read", fileName, err);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
  const std::string target = WriteTarget(fileName);
  struct stat old;
  const bool hadOld = ::stat(target.c_str(), &old) == 0;
  if (hadOld && S_ISDIR(old.st_mode)) RaiseIO("Cannot write", fileName, EISDIR);
  if (hadOld && !MayWrite(target, old)) RaiseIO("Cannot write", fileName, errno);

  const std::string dir = ExtractFilePath(target);
  const std::string name = ExtractFileName(target);
  RemoveStaleTemporaries(dir, name);
  std::string temp = dir + TempPrefix(name) + std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) RaiseIO("Cannot write", fileName, errno);

  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    RaiseIO("Cannot write", fileName, err);
  };
  if (!WriteAll(fd, bytes)) fail(errno);
  const mode_t mode = hadOld ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd, mode) != 0) fail(errno);
  if (hadOld && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Keep the owner where we are allowed to (as root); otherwise the new
    // file belongs to us, as any rewrite would.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // not permitted: keep going
    }
  }
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    RaiseIO("Cannot write", fileName, err);
  }
  if (WriteHook()) {
    try {
      WriteHook()(temp);
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    RaiseIO("Cannot write", fileName, err);
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

TFileUpdateLock::TFileUpdateLock(const std::string& fileName) {
  const std::string dir = ExtractFilePath(WriteTarget(fileName));
  FFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FFd < 0) return;
  while (::flock(FFd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(FFd);
    FFd = -1;
    return;
  }
}

TFileUpdateLock::~TFileUpdateLock() {
  if (FFd >= 0) ::close(FFd);  // closing the folder releases the lock
}

TAtomicWriteHook SetAtomicWriteHook(TAtomicWriteHook hook) {
  TAtomicWriteHook previous = std::move(WriteHook());
  WriteHook() = std::move(hook);
  return previous;
}
