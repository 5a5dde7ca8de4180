// Exec to first presented frame, and resident memory at that moment: the demonstration
// (build/bin/tarn-demo) beside a minimal GTK3 window with a tree view and a button, each run
// 10 times interleaved on the X display in $DISPLAY (under xvfb-run without one).  Prints the
// medians side by side; asserts nothing.
//   first_frame_bench [runs]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double ms = -1;
  long rssKb = -1;
};

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One run: the program started with the report path (and the preloaded hook) in its
// environment; the time from just before the exec to the moment it reported.
Sample RunOnce(const std::string& program, const std::string& preload, const std::string& report) {
  std::remove(report.c_str());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("FIRST_FRAME_REPORT=", 0) == 0 || v.rfind("LD_PRELOAD=", 0) == 0) continue;
    if (v.rfind("ASAN_OPTIONS=", 0) == 0 || v.rfind("LSAN_OPTIONS=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("FIRST_FRAME_REPORT=" + report);
  // a sanitizer build's runtime must otherwise come first; the hook ends the program at once
  env.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  if (!preload.empty()) env.push_back("LD_PRELOAD=" + preload);
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  long long start = MonotonicNs();
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return {};
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {  // 30 s at most
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) usleep(10000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return {};
  }
  FILE* f = std::fopen(report.c_str(), "r");
  if (!f) return {};
  long long at = 0;
  Sample s;
  if (std::fscanf(f, "%lld %ld", &at, &s.rssKb) == 2) s.ms = double(at - start) / 1e6;
  std::fclose(f);
  return s;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T(-1) : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (!std::getenv("DISPLAY")) {
    std::printf("first_frame_bench needs an X display: xvfb-run -s '-screen 0 1024x768x24' %s\n",
                argv[0]);
    return 0;
  }
  std::string report = "/tmp/first_frame_" + std::to_string(getpid()) + ".txt";
  struct Program {
    const char* name;
    std::string path, preload;
    std::vector<double> ms;
    std::vector<long> rss;
  } programs[] = {{"tarn-demo", TARN_DEMO, FIRST_FRAME_HOOK, {}, {}},
                  {"GTK3 window", GTK3_WINDOW, "", {}, {}}};
  for (int i = 0; i < runs; ++i)
    for (auto& p : programs) {
      Sample s = RunOnce(p.path, p.preload, report);
      if (s.ms < 0) continue;
      p.ms.push_back(s.ms);
      p.rss.push_back(s.rssKb);
    }
  std::remove(report.c_str());
  std::printf("%-12s %8s %24s %14s\n", "", "runs", "exec to first frame (ms)", "RSS (kB)");
  for (auto& p : programs)
    std::printf("%-12s %8zu %24.1f %14ld\n", p.name, p.ms.size(), Median(p.ms), Median(p.rss));
  return 0;
}
