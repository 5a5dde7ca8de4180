// The interpreter's tests run modules built with the assembler in a started runtime.
#pragma once

#include "tests/support/runtime_fixture.h"

namespace tarn::test {

using VmFixture = RuntimeFixture;

}  // namespace tarn::test
