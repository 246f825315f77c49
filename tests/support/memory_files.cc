#include "memory_files.h"

#include <gtest/gtest.h>

#include "converter.h"

std::string ListingOf(std::string_view test_file, std::size_t buffer_size,
                      std::size_t piece_size) {
  std::string listings[2];
  for (bool disk_file : {false, true}) {
    MemoryInputFile input(test_file, piece_size, disk_file);
    MemoryOutputFile output;
    WriteListing(input, output, buffer_size);
    listings[disk_file] = output.bytes();
  }
  EXPECT_EQ(listings[true], listings[false]) << "read ahead, against in turn";
  return listings[false];
}
