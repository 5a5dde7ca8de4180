// Message sends: which function a send runs, and the messages every value answers.
#pragma once

#include <cstdint>

#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn {

// The function to run for message sent to receiver (the self Item of the new
// frame): the class's method, a fallback, or the class's unknown-message handler.
const Function* ResolveMessage(Symbol* message, Item* receiver);

// Fallback methods answered by every value.
uint16_t ClassNameMethod();
uint16_t ClassHandleMethod();
uint16_t BlockEvalMethod();

// A send answered without a frame (an instance variable's public accessor):
// true when the answer is in *answer; false leaves everything to the calling sequence.
bool AnswerAccessorSend(Symbol* message, Item* receiver, uint16_t argc, Item* answer);

// The two halves of a method dispatcher around its p-code body, for the interpreter
// to run the body in line (VmHooks::planMethod and methodDone).
bool PlanMethod(const Function* method, Symbol* message, Item* receiver, MethodPlan* plan);
uint16_t MethodDone(uint16_t status, bool answerSelf);

// The full look-up of a send into its site (VmHooks::fillSendSite); the send hooks
// above answer from the site at the running SEND when it holds.
void FillSendSite(SendSite* site, Symbol* message, const Item* receiver, uint16_t argc,
                  const NameRecord* module);

// PUSH_SUPER: the receiver, pinned, looking up from its current class's parent.
uint16_t PushSuper();

// The message Symbol of the running send.
Symbol* currentMessage();

}  // namespace tarn
