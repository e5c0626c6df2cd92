/*
 * Passes the arguments, without the program name, to dispatch and ends through base::exit.
 */
#include <string>
#include <vector>

#include "base/exit.h"
#include "cmd/command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  korvana::commands();  // options are registered before dispatch
  korvana::dispatch(args);
  base::exit();
}
