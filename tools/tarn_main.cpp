// build/bin/tarn: the compiler and script runner, linked with the runtime.
#include "tools/cli.h"

int main(int argc, char** argv) { return tarn::cli::main(argc, argv, true); }
