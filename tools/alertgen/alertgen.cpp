// alertgen FOLDER: writes the fuel gauge's WAVE resources 3000.wav, 3001.wav and 3002.wav into
// FOLDER.

#include <exception>
#include <iostream>

#include "tools/alertgen/alert_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: alertgen FOLDER\n";
    return 2;
  }
  try {
    merrow::alertgen::WriteAlertFiles(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "alertgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
