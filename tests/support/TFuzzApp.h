#pragma once

// The application object of a fuzz target that needs one, made once in
// LLVMFuzzerInitialize: offscreen unless a platform is set, the toolkit
// given the program name only (the fuzzer's own flags stay its own), the
// program's resources in. Never destroyed: the fuzzer ends the process
// while windows still live.
void fuzzApplication(const char *name, bool widgets);
