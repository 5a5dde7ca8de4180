// A runtime started over a hand-assembled test module, with message helpers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "image/module.h"
#include "tests/support/runtime_fixture.h"
#include "vm/array.h"
#include "vm/console.h"
#include "vm/memvar.h"
#include "vm/native.h"
#include "vm/opcode.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::testing {

using test::Asm;
using test::ModuleBuilder;
// Code emitted into a block or a procedure being assembled.
using Code = std::function<void(Asm&)>;

class RuntimeTest : public test::RuntimeFixture {
 protected:
  RuntimeTest() { how = {"tarn_test", "tarn_test_Error.txt"}; }

  Item run(const char* procedure) { return result(procedure); }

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
    CallFromNative(uint16_t(args.size()));
    return *returnSlot();
  }
  static Item string(const std::string& s) {
    Item it = makeString(s.data(), uint32_t(s.size()));
    *returnSlot() = nilItem();
    return it;
  }

  // ERRORBLOCK(<block>) at line 1; body is the block's code.
  static Asm& installing(Asm& a, const Code& body) {
    return a.line(1).pushFunction("ERRORBLOCK").block(body).call(1).op(OP_POP);
  }
  // ERRORBLOCK({|e| ERR := e, <answer>}) at line 1.
  static Asm& catching(Asm& a, const Code& answer) {
    return installing(a, [&](Asm& b) {
      b.frame(1, 0).local(OP_PUSH_LOCAL, 1).sym(OP_POP_MEMVAR, "ERR");
      answer(b);
    });
  }
  Item err() { return memvar("ERR"); }
  Item arg(uint32_t i) {
    Item args = send(err(), "ARGS");
    Item* e = arrayElement(args, i);
    return e ? *e : nilItem();
  }
  static Item memvar(const char* name) {
    Item* slot = memvarOf(findOrCreate(name));
    return slot ? *slot : nilItem();
  }
  static void makePublic(const char* name) { declarePublic(findOrCreate(name)); }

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
