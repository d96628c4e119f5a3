// MerrowZevFT: the companion program the user starts beside the simulator.

#include "companion/companion_program.h"

int main() {
  return merrow::companion::RunCompanionProgram("MerrowZevFT");
}
