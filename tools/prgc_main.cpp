// tarn-prgc: the runtime-free compiler the build uses for the runtime's own modules.
#include "tools/cli.h"

int main(int argc, char** argv) { return tarn::cli::main(argc, argv, false); }
