// Desktop programs started through posix_spawn with an argument vector, never a shell.
#include "platform/shell/spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

// Looks a program up in the absolute directories of PATH and starts it with this process's
// environment. SpawnDetached resolves the name through FindOnPath and leaves the waiting to a
// detached thread, so the caller does not block until the program ends.
extern char** environ;

namespace tarn::win {

std::string FindOnPath(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return {};
  const char* path = getenv("PATH");
  if (!path) return {};
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    // An empty or relative PATH entry would run whatever sits in the working directory.
    if (dir.empty() || dir[0] != '/') continue;
    std::string full = dir + "/" + program;
    struct stat st;
    // Directories usually pass the X_OK test as well, hence the check for a regular file.
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) {
      return full;
    }
  }
  return {};
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::string program = FindOnPath(argv[0]);
  if (program.empty()) return false;
  std::vector<char*> args;
  // These pointers borrow the strings in argv, which outlive the posix_spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
    return false;
  }
  // Without a wait the finished child would stay a zombie. A signal can interrupt waitpid, so
  // EINTR tries again.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace tarn::win
