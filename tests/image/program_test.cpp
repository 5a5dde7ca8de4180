/*
 * Runs whole programs through programMain and checks what the process leaves behind: its exit code
 * and what it wrote to the error output. Each Program test builds a module inside EXPECT_EXIT,
 * which runs it in a child process, so ending, crashing or raising a signal there does not disturb
 * the other tests. The Diagnostics test runs in the test process itself, starting and stopping the
 * runtime twice to look at the log file and the message boxes.
 */
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/vm_fixture.h"
#include "vm/console.h"

namespace tarn::test {
namespace {

// Writes to the error output because that is the stream EXPECT_EXIT matches its pattern against.
void say(const char* text) { consoleErr(text, std::strlen(text)); }

template <typename Build>
void runProgram(Build build, std::vector<std::string> args = {"prog"}) {
  static ModuleBuilder m;  // lives until the process ends
  build(m);
  m.install();
  std::vector<char*> argv;
  // Taken by reference so that the pointers aim at the strings in args, which stay alive for the
  // whole call, and not at loop copies.
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is required of an argv and is not counted in the argument count.
  argv.push_back(nullptr);
  programMain(int(args.size()), argv.data());
}

TEST(Program, ErrorLevelBecomesTheExitCode) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) {
                m.procedure("MAIN").pushFunction("ERRORLEVEL").pushInt(3).doCall(1).end();
              }),
              ::testing::ExitedWithCode(3), "");
}

// A BREAK that nothing catches is not an error: the process ends with the level already set, 4,
// and not with the 1 of a failure.
TEST(Program, UnhandledBreakEndsNormally) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) {
                m.procedure("MAIN")
                    .pushFunction("ERRORLEVEL").pushInt(4).doCall(1)
                    .op(OP_PUSH_NIL).op(OP_BREAK).end();
              }),
              ::testing::ExitedWithCode(4), "");
}

// The INIT procedures are registered in the reverse of the order expected, so the result cannot
// come from registration order. The pattern is anchored at both ends, which also proves that
// LATER, an ordinary procedure, is not run.
TEST(Program, InitPassesMainAndExitRunInOrder) {
  EXPECT_EXIT(
      runProgram([](ModuleBuilder& m) {
        // the first name of the image is the main procedure
        m.native("FIRSTPROC", [] { say("[main]"); return uint16_t(0); });
        m.native("OTHER$", [] { say("[other]"); return uint16_t(0); }, NAME_INIT);
        m.native("KESTRELINIT$", [] { say("[kestrel]"); return uint16_t(0); }, NAME_INIT);
        m.native("STATICS$", [] { say("[statics]"); return uint16_t(0); }, NAME_INIT);
        m.native("BYE$", [] { say("[exit]"); return uint16_t(0); }, NAME_EXIT);
        m.native("LATER", [] { say("[later]"); return uint16_t(0); });
      }),
      ::testing::ExitedWithCode(0), "^\\[statics\\]\\[kestrel\\]\\[other\\]\\[main\\]\\[exit\\]$");
}

// MAIN is the first name of the image here and would be the main procedure if _APPMAIN were not
// there.
TEST(Program, AppMainTakesPrecedence) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) {
                m.procedure("MAIN").pushFunction("SAYMAIN").doCall(0).end();
                m.procedure("_APPMAIN").pushFunction("SAYAPP").doCall(0).end();
                m.native("SAYMAIN", [] { say("[main]"); return uint16_t(0); });
                m.native("SAYAPP", [] { say("[app]"); return uint16_t(0); });
              }),
              ::testing::ExitedWithCode(0), "^\\[app\\]$");
}

// Parameters count from 1 and leave out the program name. n is the length written so far, so each
// piece is appended after the last; the line must fit in 256 characters.
uint16_t ShowArguments() {
  char line[256];
  int n = std::snprintf(line, sizeof line, "%d:", ParamCount());
  for (int i = 1; i <= ParamCount(); ++i) {
    n += std::snprintf(line + n, sizeof line - size_t(n), "<%s>", ParamText(i));
  }
  say(line);
  return 0;
}

// Of the eight arguments after the program name, "/x", "e/f" and "//y" are dropped and five
// remain. "/tmp" and "/no/such/file" stay although they start with a slash, and the quotes around
// "a b" are kept as part of the text.
TEST(Program, SwitchArgumentsAreLeftOut) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) { m.native("MAIN", ShowArguments); },
                         {"prog", "\"a b\"", "c", "/x", "e/f", "d", "/tmp", "/no/such/file", "//y"}),
              ::testing::ExitedWithCode(0), "5:<\"a b\"><c><d></tmp></no/such/file>");
}

// The signal ends in a report and exit code 1 instead of killing the process. A native procedure
// has no line number, so MAIN is listed with 0.
TEST(Program, FaultSignalsReportToo) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) {
                m.native("MAIN", [] {
                  raise(SIGFPE);
                  return uint16_t(0);
                });
              }),
              ::testing::ExitedWithCode(1), "General Protection Fault\\.(.|\n)*- Llamado desde MAIN\\(0\\)");
}

TEST(Program, QuitInsideAnExitProcedureSkipsTheRest) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) {
                m.procedure("MAIN").pushFunction("ERRORLEVEL").pushInt(5).doCall(1).end();
                m.procedure("FIRST$", NAME_EXIT).pushFunction("__QUIT").doCall(0).end();
                // _exit(7) would end the process at once with its own code, so seeing 5 proves
                // that this procedure was not reached.
                m.native("SECOND$", []() -> uint16_t { _exit(7); }, NAME_EXIT);
              }),
              ::testing::ExitedWithCode(5), "");
}

// The stack is listed from the innermost call outwards, and MAIN shows 12, the line it had set
// before the call.
TEST(Program, CrashReportsTheCallStack) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) {
                m.procedure("MAIN").line(12).pushFunction("CRASH").doCall(0).end();
                m.native("CRASH", [] {
                  raise(SIGSEGV);
                  return uint16_t(0);
                });
              }),
              ::testing::ExitedWithCode(1),
              "General Protection Fault\\.(.|\n)*- Llamado desde CRASH\\(0\\)\r\n"
              "- Llamado desde MAIN\\(12\\)");
}

// MAIN calls itself without end; the stack limit must turn that into error 667 and exit code 1
// before the process itself overflows.
TEST(Program, RunawayRecursionIsAStackError) {
  EXPECT_EXIT(runProgram([](ModuleBuilder& m) {
                m.procedure("MAIN").pushFunction("MAIN").doCall(0).end();
              }),
              ::testing::ExitedWithCode(1), "Error no recuperable 667");
}

// Binary mode keeps CR LF as it is in the log; a file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// At namespace scope so that the hook below can use it without capturing anything.
std::vector<std::string> boxes;

// The second start empties the log, so "first run" is gone from the file afterwards. Three writes
// in the second run give only two boxes, since the one holding just a line break goes to the file
// alone, and " run" keeps its leading space in both places.
TEST(Diagnostics, EachRunStartsTheLogAfreshAndBoxesSkipLineBreaks) {
  std::string path = ::testing::TempDir() + "tarn_error_log.txt";
  setDiagnosticLogPath(path.c_str());
  setMessageBoxHook([](const char* text, const char* title, unsigned) {
    boxes.push_back(std::string(title) + ":" + text);
  });
  ASSERT_TRUE(runtimeStart(0, nullptr));
  diagnosticWrite("first run");
  runtimeStop();
  EXPECT_EQ(slurp(path), "first run");

  ASSERT_TRUE(runtimeStart(0, nullptr));
  diagnosticWrite("second");
  diagnosticWrite("\r\n");
  diagnosticWrite(" run");
  runtimeStop();
  // The hook and the path are cleared here so that later tests in this process use neither; path
  // itself is a local.
  setMessageBoxHook(nullptr);
  setDiagnosticLogPath(nullptr);
  EXPECT_EQ(slurp(path), "second\r\n run");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error:first run", "Error:second", "Error: run"}));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tarn::test
