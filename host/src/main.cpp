/*
 * Enters the host; a normal return gives exit code 0.
 */
#include "lib.hpp"

int main() {
  plix::host_main();
  return 0;
}
