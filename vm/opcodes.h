// The opcodes 0..125, installed in the dispatch table at start-up.
#pragma once

namespace tarn {

void installCoreOpcodes();
void installDataOpcodes();
void installFlowOpcodes();
void installOperatorOpcodes();
void installVariableOpcodes();

}  // namespace tarn
