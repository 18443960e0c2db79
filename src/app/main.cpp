/*
 * Program entry point: hands the command-line arguments to RunTesselo and returns its exit code.
 */
#include "mainform/startup.h"

int main(int argc, char** argv) {
  return RunTesselo(argc, argv);
}
