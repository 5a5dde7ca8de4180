// The error system's process-wide state and its installation.
#pragma once

#include <cstdint>

#include "vm/item.h"

namespace tarn {

struct ErrorSystem {
  Item* currentErrorBlock = nullptr;  // ItemHolder with the ERRORBLOCK codeblock, or none
  bool inErrorBlock = false;          // set while the error codeblock runs
  uint16_t errorClass = 0;            // class ERROR, made on the first raise
  bool netErr = false;
};

ErrorSystem& errorSystem();

// Start-up: a fresh state (no error block) and the interpreter's error hooks.
// Also run at load time, so the hooks are in place without the call.
void errorSystemInit();

// The codeblock held by ERRORBLOCK, or null.
const Item* currentErrorBlock();
// Installs a copy of block (null or a non-block: no codeblock any more).
void setErrorBlock(const Item* block);

// TYPE() is evaluating: in its own code (the running flags) or in a function
// it called directly (the caller's saved flags).  Errors then unwind unraised.
bool errorsSuppressed();

// The class handle of ERROR, created on first use.
uint16_t errorClassHandle();

}  // namespace tarn
