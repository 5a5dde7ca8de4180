// A harness can catch the end of the process and start the runtime again.
#include <gtest/gtest.h>

#include "image/module.h"
#include "tests/support/process_exit.h"
#include "tests/support/runtime_fixture.h"

namespace tarn::test {
namespace {

// At namespace scope because the builders are plain function pointers, so their lambdas cannot
// capture a local.
int ranAfter = 0;

void startAndRunMain(void* context) {
  static_cast<ModuleBuilder*>(context)->install();
  if (!startRuntime()) return;
  runProcedure("MAIN");
  runtimeStop();
}

// The hooks are put back to their defaults after each run, so nothing one program installed
// carries over into the next.
ProcessEnd run(void (*build)(ModuleBuilder&)) {
  ModuleBuilder m;
  build(m);
  ProcessEnd end = runCatchingExit(startAndRunMain, &m);
  vmHooks() = VmHooks{};
  return end;
}

TEST(ProcessExit, EndsComeBackWithTheirStatusAndTheRuntimeStartsAgain) {
  struct Case {
    const char* what;
    void (*build)(ModuleBuilder&);
    bool ended;
    int status;
  };
  // Only the normal end returns with ended false. Here a QUIT carries its error level, 3, while a
  // MAIN that calls itself without limit and a negated string both end with status 1.
  const Case cases[] = {
      {"QUIT with an error level",
       [](ModuleBuilder& m) {
         m.procedure("MAIN").pushFunction("ERRORLEVEL").pushInt(3).doCall(1)
             .pushFunction("__QUIT").doCall(0).end();
       },
       true, 3},
      {"a fatal error inside nested calls",
       [](ModuleBuilder& m) { m.procedure("MAIN").pushFunction("MAIN").doCall(0).end(); }, true,
       1},
      {"an unhandled error",
       [](ModuleBuilder& m) { m.procedure("MAIN").pushString("x").op(OP_NEGATE).end(); }, true,
       1},
      {"a normal end", [](ModuleBuilder& m) { m.procedure("MAIN").end(); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessEnd end = run(c.build);
    EXPECT_EQ(end.ended, c.ended);
    EXPECT_EQ(end.status, c.status);
  }
  // By now the runtime has been started four times and cut short in three of them; a count of 1
  // shows that a fresh program still runs, and runs once.
  ranAfter = 0;
  ProcessEnd end = run([](ModuleBuilder& m) {
    m.procedure("MAIN").pushFunction("SEEN").doCall(0).end();
    m.native("SEEN", [] {
      ++ranAfter;
      return uint16_t(0);
    });
  });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(ranAfter, 1);
}

}  // namespace
}  // namespace tarn::test
