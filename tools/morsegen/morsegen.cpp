// morsegen FOLDER: writes the companion program's Morse sound files into FOLDER.

#include <exception>
#include <iostream>

#include "tools/morsegen/morse_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: morsegen FOLDER\n";
    return 2;
  }
  try {
    merrow::morsegen::WriteMorseFiles(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "morsegen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
