// make_sample_data <data folder>: writes the game's generated data (pictures,
// image fonts, sounds, way files and the resource manifest) into the folder.
// Every byte follows from the code, so every run writes the same files.
#include <malloc.h>

#include <cstdio>

#include "sample_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_data <data folder>\n");
    return 2;
  }
  // The big pictures come one after another: freed memory is kept for the
  // next one rather than handed back to the system and faulted in again.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return sample_data::make_sample_data(argv[1]) ? 0 : 1;
}
