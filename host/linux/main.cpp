/*
 * Hands the program's arguments to RunHost and returns its exit code.
 */
#include "host_run.h"

int main(int argc, char** argv) { return host::RunHost(argc, argv); }
