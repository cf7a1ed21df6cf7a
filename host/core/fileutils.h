// File names and whole-file I/O of the platform layer. Paths use "/" and are
// UTF-8. Failing system calls raise EInOutError with the errno value and a
// message naming the path and the reason.
#pragma once

#include <functional>
#include <string>
#include <string_view>

constexpr char PathDelim = '/';

// "dir/name.ext" pieces. ExtractFilePath keeps the trailing "/",
// ExtractFileDir drops it (except for "/" itself). The extension starts at
// the last "." of the name part ("" when there is none).
std::string ExtractFilePath(std::string_view fileName);
std::string ExtractFileDir(std::string_view fileName);
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);
// Replaces (or adds, or with "" removes) the extension of the name part.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
bool IsPathAbsolute(std::string_view path);
// An absolute, normalised path ("." and ".." resolved lexically) relative to
// the current directory.
std::string ExpandFileName(std::string_view fileName);
std::string GetCurrentDir();

bool FileExists(const std::string& fileName);       // a file (not a folder)
bool DirectoryExists(const std::string& dirName);   // a folder
// Creates the folder and every missing parent (mode 0777 less the umask).
// Returns false when that fails or `dirName` is empty.
bool ForceDirectories(const std::string& dirName);
bool DeleteFile(const std::string& fileName);

// The whole content of a file; raises EInOutError ("Cannot read '<path>':
// <reason>").
std::string ReadFileBytes(const std::string& fileName);

// Replaces `fileName` with `bytes` so that a reader, a crash or a full disk
// sees either the old content or the new, never a mixture: the bytes go to
// a temporary file ".<name>.tmp-<pid>-XXXXXX" in the same folder, which is
// flushed to the disk, given the old file's permissions (new files: 0666
// less the umask) and renamed over the target; then the folder is flushed.
// A symbolic link is followed: the file it points to is replaced.
//
// A file without write permission is not replaced (EACCES), although the
// rename could do it in a writable folder. The decision follows the access
// check for the caller, except that the super-user, whom permissions do not
// stop, is refused a file that has no write bit at all.
//
// Temporary files of the same target that an earlier write left behind (its
// process was killed) are removed: those whose process has ended and those
// older than ten minutes. Raises EInOutError ("Cannot write '<path>':
// <reason>") and removes its own temporary file on failure.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);

// An advisory lock that lets one read-modify-write cycle on `fileName` run
// at a time among the programs (and threads) that take it: every writer of
// an INI file takes it before reading the file it is about to replace. The
// lock is held on the folder the file lives in (after following a symbolic
// link), because the atomic write replaces the file itself and a lock on the
// old file would not stop the next writer. Taking it waits for the holder;
// a folder that cannot be opened or locked (missing, unreadable, a file
// system without locks) gives no lock, and the caller goes on unprotected,
// since the write itself will report what is wrong.
class TFileUpdateLock {
public:
  explicit TFileUpdateLock(const std::string& fileName);
  ~TFileUpdateLock();
  TFileUpdateLock(const TFileUpdateLock&) = delete;
  TFileUpdateLock& operator=(const TFileUpdateLock&) = delete;
  bool Locked() const { return FFd >= 0; }

private:
  int FFd = -1;
};

// Test hook: runs after the temporary file is complete and flushed, just
// before it replaces the target. An exception thrown by the hook aborts the
// write as a failure would. Returns the previous hook; pass nullptr to
// remove it.
using TAtomicWriteHook = std::function<void(const std::string& tempFileName)>;
TAtomicWriteHook SetAtomicWriteHook(TAtomicWriteHook hook);
