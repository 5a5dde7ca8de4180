// The printer object's creation (what start-up pays for PRINTER) and the wait for its printer
// list, with no spooler, with one that accepts connections but never answers, and with a
// running cupsd of the benchmark's own.  Prints; asserts nothing.
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "gui/core/vgui.h"
#include "image/module.h"
#include "tests/platform_print/cups_server.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace {

using namespace tarn;
using Clock = std::chrono::steady_clock;

// Times two xBase functions, one that replaces the global PRINTER object and one that asks for the
// length of its printer list, while the CUPS client is pointed at different servers. The server
// has to be chosen before each measurement, and before the runtime starts, since start-up creates
// a PRINTER too. Everything runs in one process and one runtime, with the linked module staying in
// static storage throughout.
const char* kProgram = R"(
FUNCTION Recreate()
   PRINTER:Destroy()
   PRINTER := TPRINTER():Create()
   RETURN NIL

FUNCTION Listed()
   RETURN LEN(PRINTER:Printers)
)";

// Holds the compiled code and the tables that point into it; each vector must be filled before the
// next step takes addresses from it.
struct Module {
  std::vector<std::vector<uint8_t>> pcode;
  std::vector<Function> functions;
  std::vector<NameRecord> records;
};

Module* load() {
  compiler::CompileOptions options;
  compiler::Diagnostics diag;
  auto m = compiler::compileModule("printer_bench.prg", kProgram, options, diag);
  if (!m) {
    std::fprintf(stderr, "%s\n", diag.format().c_str());
    std::exit(1);
  }
  static Module module;
  module.records.resize(m->records.size());
  for (auto& p : m->procedures) module.pcode.push_back(std::move(p.pcode));
  for (auto& code : module.pcode) module.functions.push_back({nullptr, code.data(), &module.records[0]});
  for (size_t r = 1; r < m->records.size(); ++r) {
    const auto& rec = m->records[r];
    module.records[r] = makeNameRecord(
        rec.name.c_str(), rec.procedure >= 0 ? &module.functions[rec.procedure] : nullptr, rec.kind);
  }
  return &module;
}

double ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Both settings are needed: cupsSetServer applies to the calling thread only, while other threads
// take their default from the environment.
void pointAt(const std::string& server) {
  setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(server.c_str());
}

// Averages five rounds, clocking creation apart from the list so that a wait put off by the
// constructor shows up in the second figure. Totals of 15 ms print as 3.000 ms. The printer count
// is the last round's.
void measure(const char* what) {
  constexpr int kRounds = 5;
  double create = 0, listed = 0, count = 0;
  for (int i = 0; i < kRounds; i++) {
    auto t = Clock::now();
    runProcedure("RECREATE");
    create += ms(t);
    t = Clock::now();
    runProcedure("LISTED");
    listed += ms(t);
    count = numberOf(*returnSlot());
  }
  std::printf("%-40s creation %8.3f ms, printer list after %8.1f ms (%g printers)\n", what,
              create / kRounds, listed / kRounds, count);
}

}  // namespace

int main() {
  setenv("TARN_BACKEND", "headless", 1);
  pointAt("127.0.0.1:1");
  Module* m = load();
  addModule(m->records.data(), m->records.size());
  gui::RequestGui();
  static char name[] = "printer_bench";
  static char* argv[] = {name, nullptr};
  auto t = Clock::now();
  if (!runtimeStart(1, argv)) return 1;
  std::printf("%-40s %8.3f ms (PRINTER made on the way)\n", "runtime and GUI start-up", ms(t));

  measure("no spooler (connection refused)");

  // A server that takes the connection and never answers.
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind picks a free one and getsockname reads it back for the client.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // The kernel completes connections into this backlog without any accept call, so a client
  // connects and then waits for a reply.
  listen(silent, 16);
  socklen_t len = sizeof addr;
  getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  pointAt("127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
  measure("a spooler that never answers");
  close(silent);

  {
    // The server lives only as long as this block, so its measurement must stay inside. Without a
    // usable cupsd the reason is printed and the run goes on.
    testing::CupsServer server({"bench_a", "bench_b"});
    if (server.ready()) {
      measure("a running cupsd with two queues");
    } else {
      std::printf("no cupsd of our own: %s\n", server.why().c_str());
    }
  }
  // Points the client back at the refusing address before shutdown, as both earlier servers are
  // gone.
  pointAt("127.0.0.1:1");
  runtimeStop();
  return 0;
}
