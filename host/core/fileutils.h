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
// a temporary file in the same folder, which is flushed to the disk, given
// the old file's permissions (new files: 0666 less the umask) and renamed
// over the target; then the folder is flushed. A symbolic link is followed:
// the file it points to is replaced. Raises EInOutError ("Cannot write
// '<path>': <reason>") and removes the temporary file on failure.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);

// Test hook: runs after the temporary file is complete and flushed, just
// before it replaces the target. An exception thrown by the hook aborts the
// write as a failure would. Returns the previous hook; pass nullptr to
// remove it.
using TAtomicWriteHook = std::function<void(const std::string& tempFileName)>;
TAtomicWriteHook SetAtomicWriteHook(TAtomicWriteHook hook);
