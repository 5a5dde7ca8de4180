/*
 * Runs a private cupsd for a test and points this process's CUPS client, and the tools it starts,
 * at it. The constructor works in fixed steps: temporary folder, configuration files, cupsd, a
 * connection loop, then lpadmin for the queues. ready_ is set after the last step, and an early
 * return leaves its reason in why_. run() depends on the CUPS_SERVER variable set on the way,
 * document() on the spool folder. The destructor also cleans up after a partial start.
 */
#include "tests/platform_print/cups_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tarn::testing {
namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// With wait, gives the exit code, or -1 if the program could not be started or was ended by a
// signal. Without it, gives 0 once the process is started, and the caller must reap the pid left
// in pidOut.
int spawnWait(const std::vector<std::string>& command, bool wait, int* pidOut) {
  std::vector<char*> argv;
  for (const std::string& s : command) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  if (pidOut) *pidOut = pid;
  if (!wait) return 0;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// sin_port stays zero, so bind lets the kernel pick a port and getsockname reads it back. The
// socket is closed before returning: the port is free, not reserved.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

CupsServer::CupsServer(const std::vector<std::string>& queues) {
  char tmpl[] = "/tmp/tarn-cups-XXXXXX";
  if (!mkdtemp(tmpl)) {
    why_ = "no temporary folder";
    return;
  }
  dir_ = tmpl;
  for (const char* sub : {"/spool", "/spool/tmp", "/cache", "/state", "/log"})
    std::filesystem::create_directories(dir_ + sub);
  // cupsd drops to the lp user for its helpers
  chmod(dir_.c_str(), 0777);
  address_ = "127.0.0.1:" + std::to_string(FreePort());
  writeFile(dir_ + "/cupsd.conf",
            "Listen " + address_ +
                "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nPreserveJobFiles Yes\n"
                "MaxJobs 0\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  writeFile(dir_ + "/cups-files.conf", "ServerRoot " + dir_ + "\nRequestRoot " + dir_ +
                                           "/spool\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                                           "/state\nErrorLog " + dir_ + "/log/error_log\nAccessLog " +
                                           dir_ + "/log/access_log\nPageLog " + dir_ +
                                           "/log/page_log\nFileDevice Yes\n");
  // -f keeps cupsd in the foreground, so pid_ is the server itself and the destructor can signal
  // it and wait for it.
  if (spawnWait({"cupsd", "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"}, false,
                &pid_) != 0) {
    why_ = "cupsd is not installed";
    pid_ = -1;
    return;
  }
  // The variable reaches the child tools through environ; cupsSetServer covers the library calls
  // made in this process.
  setenv("CUPS_SERVER", address_.c_str(), 1);
  cupsSetServer(address_.c_str());
  bool up = false;
  // Up to 200 tries with 50 ms between them, so about 10 seconds when connections are refused at
  // once.
  for (int i = 0; i < 200 && !up; ++i) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                1, 100, nullptr);
    if (http) {
      up = true;
      httpClose(http);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (!up) {
    why_ = "cupsd did not start";
    return;
  }
  for (const std::string& q : queues) {
    if (run({"lpadmin", "-p", q, "-E", "-v", "file:///dev/null", "-m", "raw"}) != 0) {
      why_ = "lpadmin could not add " + q;
      return;
    }
  }
  if (!queues.empty() && run({"lpadmin", "-d", queues[0]}) != 0) {
    why_ = "lpadmin could not set the default";
    return;
  }
  ready_ = true;
}

// cupsd must be gone before its folder is removed, since it may still write there.
CupsServer::~CupsServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  cupsSetServer(nullptr);
  unsetenv("CUPS_SERVER");
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

int CupsServer::run(const std::vector<std::string>& command) const {
  return spawnWait(command, true, nullptr);
}

std::string CupsServer::document(int job) const {
  char name[32];
  // Job 7 is read from /spool/d00007-001; a file that cannot be opened gives an empty string.
  std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
  std::ifstream in(dir_ + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace tarn::testing
