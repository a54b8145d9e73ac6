/*
 * Starts the launcher with the command line and returns its exit code.
 */
#include "lobby/launcher.h"

int main(int argc, char** argv) { return minaton::RunLauncher(argc, argv); }
