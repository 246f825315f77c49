// Feeds arbitrary bytes to the real converter, read through its buffered
// path in several shapes, to the check of what the rules leave out, to the
// page's line marks, and to the reference model; any difference in the listings
// or the findings is a crash, so that libFuzzer keeps the input that shows it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "buffer_cache.h"
#include "differential.h"

namespace {

constexpr std::size_t kWhole = std::string::npos;

// A fixed spread of small and odd buffers, read whole and in pieces; a
// buffer larger than any input, read a byte at a time; the default buffer;
// two as a disk file, whose loads are filled across short reads; and
// one shape picked by the input itself, so that the fuzzer can steer a
// boundary onto any byte. (The default buffer is used once only: a fresh
// large buffer per run costs more than all the small shapes together.)
std::vector<ReadShape> ShapesFor(std::string_view bytes) {
  std::vector<ReadShape> shapes = {
      {1, kWhole},
      {2, 1, false, true},
      {3, kWhole},
      {4, 3, false, true},
      {5, 2},
      {7, kWhole},
      {8, 5},
      {13, kWhole},
      {16, 7},
      {64, kWhole},
      {bytes.size() + 1, 1},
      {kDefaultBufferSize, kWhole, false, true},
      {3, kWhole, true},
      {16, 7, true},
  };
  std::size_t hash = bytes.size();
  for (unsigned char c : bytes) hash = hash * 31 + c;
  shapes.push_back({1 + hash % 97, 1 + (hash / 97) % 13});
  return shapes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> differences;
  for (const ReadShape& shape : ShapesFor(bytes))
    differences.push_back(DifferenceFromModel(bytes, shape));
  // What the check finds, read whole and in pieces that split its lines.
  for (const std::size_t piece :
       {bytes.size() + 1, std::size_t{1}, 1 + bytes.size() % 13})
    differences.push_back(FindingsDifferenceFromModel(bytes, piece));
  // The check through a buffer that splits its lines into pieces.
  differences.push_back(FindingsDifferenceFromModel(bytes, 3, 5));
  // The page's line marks, of the whole file and of its start, whole lines
  // and lines in pieces.
  for (const bool whole_file : {true, false}) {
    for (const std::size_t buffer : {kDefaultBufferSize, std::size_t{1},
                                     std::size_t{7}, 1 + bytes.size() % 17})
      differences.push_back(
          MarksDifferenceFromModel(bytes, whole_file, buffer));
  }
  for (const std::string& difference : differences) {
    if (!difference.empty()) {
      std::fprintf(stderr, "%s\n", difference.c_str());
      std::abort();
    }
  }
  return 0;
}
