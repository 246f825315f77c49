/*
 * Runs one conversion from memory to memory, with buffer and piece sizes set separately; errors
 * reach the caller.
 */
#include "memory_files.h"

#include "converter.h"

std::string ListingOf(std::string_view test_file, std::size_t buffer_size,
                      std::size_t piece_size, ReadAs read_as) {
  MemoryInputFile input(test_file, piece_size, read_as == ReadAs::kDiskFile);
  MemoryOutputFile output;
  ListingConversion(input, output, buffer_size).ToEnd();
  return output.bytes();
}
