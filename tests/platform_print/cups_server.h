// A CUPS server of the test's own: cupsd on a free localhost port with its
// configuration, spool and logs in a temporary folder, raw queues whose
// documents stay in the spool, and the process's CUPS client pointed at it.
#pragma once

#include <string>
#include <vector>

namespace tarn::testing {

class CupsServer {
 public:
  // Starts cupsd and adds the queues (raw, writing to /dev/null), the first
  // one the default. ready() tells whether it came up.
  explicit CupsServer(const std::vector<std::string>& queues);
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }
  // Runs one of CUPS's command-line tools against this server; its exit code.
  int run(const std::vector<std::string>& command) const;
  // The kept document of a job (the spool's d<job>-001 file).
  std::string document(int job) const;

 private:
  std::string dir_;
  std::string address_;
  int pid_ = -1;
  bool ready_ = false;
  std::string why_;
};

// A localhost port nobody listens on now.
int FreePort();

}  // namespace tarn::testing
