// The user's special folders and the executable's own path. The Windows
// shell's folders map onto the freedesktop base and user directories:
//
//   UserAppDataRoaming  $XDG_CONFIG_HOME        (default ~/.config)
//   UserAppDataLocal    $XDG_DATA_HOME          (default ~/.local/share)
//   UserDocuments       XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs
//                       (default ~/Documents)
//   ProgramData         first entry of $XDG_CONFIG_DIRS (default /etc/xdg)
//
// A variable that is unset, empty or holds a relative path is ignored, as
// the base-directory rules require. The folders are looked up on every
// call and returned without a trailing "/"; they need not exist.
#pragma once

#include <string>

enum class TSpecialFolderKind {
  UserAppDataRoaming,
  UserAppDataLocal,
  UserDocuments,
  ProgramData,
};

std::string GetSpecialFolderPath(TSpecialFolderKind kind);

// $HOME when absolute, otherwise the home folder of the user's account.
std::string GetHomeDir();
// $XDG_CONFIG_HOME or ~/.config (the same as UserAppDataRoaming).
std::string GetUserConfigDir();

// The running program's file, from /proc/self/exe, so that files "beside
// the executable" are found whatever the current folder is.
std::string GetExecutablePath();
// Its folder, with a trailing "/".
std::string GetExecutableDir();
