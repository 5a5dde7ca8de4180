// The database drivers against SQLite on one workload: appending 1,000,000 records,
// building an index over them, 100,000 random seeks and a full scan.  Prints the times
// and the ratios (SQLite time / ours: above 1 means faster than SQLite); asserts no
// time.  Exits 1 when either side did not find every key or scan every record.
//
//   build/bench/rdd_bench [records=1000000] [seeks=100000]
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/module.h"
#include "rdd/rdd.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/stack.h"
#include "vm/string.h"

using namespace tarn;

namespace {

using Clock = std::chrono::steady_clock;
// Runs the same four timed steps through the database driver and through SQLite: append, index,
// random seeks and a scan in key order. Keys come from one generator and seeks from equally seeded
// random numbers, so both sides store and look up the same values. Each side returns its times in
// seconds with a completeness flag; main prints the ratios and turns the flags into the exit
// status. Both work on relative file names, so main enters a fresh temporary directory first.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Evaluates an xBase expression by wrapping its text in a tiny procedure that macro-evaluates it.
// The length is a single byte, so the text can have at most 255 characters.
void run(const std::string& text) {
  std::vector<uint8_t> code{OP_PUSH_STRING, uint8_t(text.size())};
  code.insert(code.end(), text.begin(), text.end());
  code.insert(code.end(), {0, OP_MACRO_PUSH, OP_POP_RETURN, OP_END_PROC});
  // The stack top is put back afterwards, so whatever the evaluation leaves there does not pile
  // up.
  Item* savedTop = evalStack.top;
  runAnonymous(code.data());
  evalStack.top = savedTop;
}

// Scatters consecutive numbers so that appends do not arrive in key order. The product wraps at 32
// bits before the remainder: i = 1 gives 2654435761 % 1000000007, hence "K654435747". Two numbers
// can share a key.
std::string keyOf(uint32_t i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%09u", (i * 2654435761u) % 1000000007u);
  return b;
}

struct Times {
  double append, index, seek, scan;
  bool complete;  // every seek found, every record scanned
};

Times ours(uint32_t n, uint32_t seeks) {
  Times t{};
  run("DBCREATE(\"bench\", {{\"CLAVE\",\"C\",10,0}, {\"VALOR\",\"N\",10,0}, {\"NOTA\",\"C\",20,0}})");
  WorkArea* a = currentWorkArea();
  auto t0 = Clock::now();
  for (uint32_t i = 1; i <= n; ++i) {
    SELF(a, append, true);
    std::string k = keyOf(i);
    push(makeString(k.data(), uint32_t(k.size())));
    // Field positions count from 0 here: 0 is CLAVE and 1 is VALOR. NOTA is not written.
    SELF(a, putValue, 0, top());
    drop();
    Item v = intItem(int32_t(i));
    SELF(a, putValue, 1, &v);
  }
  // The flush is inside the append time, as the COMMIT is on SQLite's side.
  SELF(a, flush);
  t.append = since(t0);
  t0 = Clock::now();
  run("ORDCREATE(\"bclave\", , \"CLAVE\")");
  t.index = since(t0);
  // The fixed seed makes lite draw the same sequence of keys.
  std::mt19937 rng(7);
  uint32_t hits = 0;
  t0 = Clock::now();
  for (uint32_t s = 0; s < seeks; ++s) {
    // The remainder is 0 to n - 1, so adding 1 picks a record number that was appended. This needs
    // n to be at least 1.
    std::string k = keyOf(1 + rng() % n);
    push(makeString(k.data(), uint32_t(k.size())));
    SELF(a, seek, false, top(), false);
    drop();
    hits += a->found;
  }
  t.seek = since(t0);
  t0 = Clock::now();
  uint32_t seen = 0;
  // The index has been built by now, so the walk from goTop is the scan in key order that main
  // reports.
  SELF(a, goTop);
  while (!a->eof) {
    ++seen;
    SELF(a, skip, 1);
  }
  t.scan = since(t0);
  std::printf("ours:   %u records, %u of %u seeks found, %u scanned\n", n, hits, seeks, seen);
  t.complete = hits == seeks && seen == n;
  run("DBCLOSEALL()");
  return t;
}

Times lite(uint32_t n, uint32_t seeks) {
  Times t{};
  sqlite3* db = nullptr;
  unlink("bench.sqlite");
  sqlite3_open("bench.sqlite", &db);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE bench (clave TEXT, valor INTEGER, nota TEXT)", nullptr, nullptr, nullptr);
  auto t0 = Clock::now();
  // One transaction covers all the inserts; without it each would be committed separately and that
  // cost would dominate.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO bench VALUES (?, ?, '')", -1, &ins, nullptr);
  for (uint32_t i = 1; i <= n; ++i) {
    std::string k = keyOf(i);
    // SQLITE_TRANSIENT makes SQLite copy the key, since k is destroyed at the end of each pass.
    sqlite3_bind_text(ins, 1, k.c_str(), int(k.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 2, int(i));
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  t.append = since(t0);
  t0 = Clock::now();
  sqlite3_exec(db, "CREATE INDEX bclave ON bench (clave)", nullptr, nullptr, nullptr);
  t.index = since(t0);
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid, valor FROM bench WHERE clave = ? LIMIT 1", -1, &sel, nullptr);
  std::mt19937 rng(7);
  uint32_t hits = 0;
  t0 = Clock::now();
  for (uint32_t s = 0; s < seeks; ++s) {
    std::string k = keyOf(1 + rng() % n);
    sqlite3_bind_text(sel, 1, k.c_str(), int(k.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(sel) == SQLITE_ROW) ++hits;
    sqlite3_reset(sel);
  }
  sqlite3_finalize(sel);
  t.seek = since(t0);
  t0 = Clock::now();
  sqlite3_stmt* scan = nullptr;
  // ORDER BY asks for key order, to match the driver's walk along its index; reading all three
  // columns makes SQLite fetch the row as well.
  sqlite3_prepare_v2(db, "SELECT clave, valor, nota FROM bench ORDER BY clave", -1, &scan, nullptr);
  uint32_t seen = 0;
  while (sqlite3_step(scan) == SQLITE_ROW) ++seen;
  sqlite3_finalize(scan);
  t.scan = since(t0);
  std::printf("sqlite: %u records, %u of %u seeks found, %u scanned\n", n, hits, seeks, seen);
  t.complete = hits == seeks && seen == n;
  sqlite3_close(db);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t n = argc > 1 ? uint32_t(std::atol(argv[1])) : 1000000;
  uint32_t seeks = argc > 2 ? uint32_t(std::atol(argv[2])) : 100000;
  char dir[] = "/tmp/tarn_rdd_bench_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  static char name[] = "rdd_bench";
  static char* args[] = {name, nullptr};
  if (!runtimeStart(1, args)) return 1;
  Times o = ours(n, seeks);
  Times s = lite(n, seeks);
  runtimeStop();
  std::printf("\n%-28s %10s %10s %8s\n", "", "ours (s)", "sqlite (s)", "ratio");
  auto row = [](const char* what, double x, double y) {
    // With 2 s for ours and 3 s for SQLite the ratio is 1.50. A time of zero prints 0 instead of
    // dividing by it.
    std::printf("%-28s %10.3f %10.3f %8.2f\n", what, x, y, x > 0 ? y / x : 0.0);
  };
  row("append", o.append, s.append);
  row("index build", o.index, s.index);
  row("random seeks", o.seek, s.seek);
  row("full scan in key order", o.scan, s.scan);
  std::printf("(ratio = sqlite / ours; 1 or more is at least SQLite's throughput)\n");
  std::string cleanup = std::string("rm -rf ") + dir;
  if (std::system(cleanup.c_str()) != 0) return 0;
  // Speed does not affect the status; a missed key or an unscanned record on either side gives 1.
  return o.complete && s.complete ? 0 : 1;
}
