// The two ends the runtime cannot continue from.
#include <cstdio>
#include <cstring>

#include "error/raise.h"
#include "image/module.h"
#include "vm/console.h"
#include "vm/fallback.h"

namespace tarn {

void FatalError(uint16_t code) {
  char where[128];
  currentPosition(where, sizeof where);
  diagnosticWrite("\r\n");
  if (*where) diagnosticWrite(where);
  diagnosticWrite("  ");
  diagnosticWrite("Error no recuperable");
  diagnosticWrite(" ");
  // Enough for the largest code, 65535, and its terminator.
  char number[8];
  std::snprintf(number, sizeof number, "%u", unsigned(code));
  diagnosticWrite(number);
  diagnosticWrite(": ");
  diagnosticWrite(ErrorText(code));
  diagnosticWrite("\r\n");
  terminate(1);
}

// Unlike FatalError it takes no code: the message is fixed and followed by the position.
void RecoveryFailure() {
  char where[128];
  currentPosition(where, sizeof where);
  diagnosticWrite("\r\n");
  diagnosticWrite("Fallo en la recuperaci\xF3n de un error");
  // Room for the two-character separator, up to 127 characters of position and the terminator.
  char text[136];
  std::snprintf(text, sizeof text, ", %s", where);
  diagnosticWrite(text);
  terminate(1);
}

}  // namespace tarn
