#include "object/objectsystem.h"

#include "error/raise.h"
#include "object/dispatch.h"
#include "image/runtime.h"
#include "vm/hooks.h"

namespace tarn {

ObjectSystem& objectSystem() {
  static ObjectSystem os;
  return os;
}

void objectSystemInit() {
  VmHooks& hooks = vmHooks();
  hooks.findMethod = ResolveMessage;
  hooks.answerSend = AnswerAccessorSend;
  hooks.planMethod = PlanMethod;
  hooks.methodDone = MethodDone;
  hooks.fillSendSite = FillSendSite;
  hooks.pushSuper = PushSuper;
  hooks.className = ClassNameOf;
  hooks.noMethod = &kNative<NoMethodHandler>;
}

void activateObjectSystem() {
  if (objectSystem().active) FatalError(30);
  objectSystemInit();
  // Stays set after FreeClasses: the leak report at the very end reads it.
  vmHooks().objectsInitialised = true;
  objectSystem().active = true;
}

bool objectSystemActive() { return objectSystem().active; }

namespace {

// Linked whole into every program: the hooks are in place before start-up.
bool install() {
  objectSystemInit();
  runtimeHooks().releaseClasses = FreeClasses;
  return true;
}
const bool installed = install();

}  // namespace

}  // namespace tarn
