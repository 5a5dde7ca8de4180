// The tarn command line: compile, run, --help, --version.
#pragma once

namespace tarn::cli {

// Runs the command; `withRuntime` is false in the bootstrap compiler, which
// only compiles.
int main(int argc, char** argv, bool withRuntime);

}  // namespace tarn::cli
