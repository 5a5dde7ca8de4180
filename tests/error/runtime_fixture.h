// A runtime started over a hand-assembled test module, with message helpers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "image/console.h"
#include "image/module.h"
#include "tests/error/pcode_module.h"
#include "vm/array.h"
#include "vm/memvar.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::testing {

class RuntimeTest : public ::testing::Test {
 protected:
  void start() {
    static char name[] = "tarn_test";
    static char* argv[] = {name, nullptr};
    setDiagnosticLogPath("tarn_test_Error.txt");
    module.add();
    ASSERT_TRUE(runtimeStart(1, argv));
    started = true;
  }
  void TearDown() override {
    if (started) runtimeStop();
  }

  Item run(const char* procedure) {
    runProcedure(procedure);
    return *returnSlot();
  }

  static Item send(const Item& receiver, const char* message,
                   std::initializer_list<Item> args = {}) {
    PushSymbol(findOrCreate(message));
    push(receiver);
    for (const Item& a : args) push(a);
    sendFromNative(uint16_t(args.size()));
    return *returnSlot();
  }
  static Item send(const Item& receiver, const char* message, const Item& arg) {
    return send(receiver, message, {arg});
  }
  // A DO of the named function; the result is in the ReturnSlot.
  static Item call(const char* function, std::initializer_list<Item> args = {}) {
    PushSymbol(findOrCreate(function));
    PushNil();
    for (const Item& a : args) push(a);
    callFromNative(uint16_t(args.size()));
    return *returnSlot();
  }
  static Item string(const std::string& s) {
    Item it = makeString(s.data(), uint32_t(s.size()));
    *returnSlot() = nilItem();
    return it;
  }

  // {|e| ERR := e, <answer>}
  Asm catchBlock(const Asm& answer) {
    Asm b;
    b.frame(1, 0).pushLocal(1).popMemvar(module.sym("ERR"));
    b.bytes.insert(b.bytes.end(), answer.bytes.begin(), answer.bytes.end());
    return b.endBlock();
  }
  // ERRORBLOCK(block) at line 1.
  Asm installing(const Asm& block) {
    Asm a;
    a.line(1).pushFunction(module.sym("ERRORBLOCK")).block(block).call(1).pop();
    return a;
  }
  Item err() { return memvar("ERR"); }
  Item arg(uint32_t i) {
    Item args = send(err(), "ARGS");
    Item* e = arrayElement(args, i);
    return e ? *e : nilItem();
  }
  static std::string text(const Item& it) {
    if (!isString(it)) return "<not character>";
    return std::string(stringChars(it), stringLength(it));
  }
  static Item memvar(const char* name) {
    Item* slot = memvarOf(findOrCreate(name));
    return slot ? *slot : nilItem();
  }
  static void makePublic(const char* name) { declarePublic(findOrCreate(name)); }

  TestModule module;
  bool started = false;
};

// Runs `statement` in a child process (death tests) with the runtime started.
// Diagnostics reach stderr converted for the console: match accented letters loosely.
#define EXPECT_RUNTIME_EXIT(statement, code, pattern) \
  EXPECT_EXIT(                                        \
      {                                               \
        start();                                      \
        statement;                                    \
        std::exit(99);                                \
      },                                              \
      ::testing::ExitedWithCode(code), pattern)

}  // namespace tarn::testing
