// How fast the byte scans and the squeezing copy are at each level this
// processor runs, on text shaped like a test file's. Prints figures; it
// checks nothing, and is not one of the tests.
//   build/linux/conversion/byte_scan_perftest
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "byte_scan.h"
#include "scan_levels.h"
#include "scan_targets.h"
#include "squeezing_copy.h"

namespace {

// Lines of words of 2 to 9 letters (bytes from the upper half, as Cyrillic
// in Windows-1251 is), single spaces between, a run of spaces or a tab now
// and then, CR LF at the end of each.
std::string TestText(std::size_t size, std::size_t line_length) {
  std::mt19937 random(42);
  std::string text;
  while (text.size() < size) {
    std::size_t line = 0;
    while (line < line_length) {
      const std::size_t word = 2 + random() % 8;
      for (std::size_t i = 0; i < word; ++i) {
        text += static_cast<char>(0xE0 + random() % 32);
      }
      const unsigned gap = random() % 10;
      text += gap == 0 ? "    " : gap == 1 ? "\t" : " ";
      line += word + 1;
    }
    text += "\r\n";
  }
  text.resize(size);
  return text;
}

// Runs `work` over and over for about a quarter of a second and prints the
// bytes it handles per second.
template <typename Work>
void Time(const char* what, ScanLevel level, std::size_t bytes, Work work) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::size_t rounds = 0;
  std::chrono::duration<double> spent{};
  do {
    work();
    ++rounds;
    spent = Clock::now() - start;
  } while (spent.count() < 0.25);
  std::printf("%-34s %-6s %8.0f MB/s\n", what, NameOf(level),
              static_cast<double>(bytes) * rounds / spent.count() / 1e6);
}

}  // namespace

int main() {
  const std::vector<ScanLevel> levels = RunnableScanLevels();

  const std::string text = TestText(256 * 1024, 60);  // one read buffer
  std::vector<BlockBits> bits(text.size() / kBlockSize);
  std::size_t sink = 0;
  for (ScanLevel level : levels) {
    Time("block scan, 256 KiB", level, bits.size() * kBlockSize, [&] {
      ScanTargetFor(level).scan_blocks(text.data(), bits.size(), bits.data(),
                                       false);
      sink += bits.back().line_ends;
    });
  }

  // The squeezing copy, on items of the lengths that titles and question
  // lines have, and on one long item.
  std::vector<char> to(text.size() + kSqueezeSlack);
  for (std::size_t length : {24, 60, 200, 256 * 1024}) {
    const std::string items = TestText(256 * 1024, length);
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < items.size();) {
      const std::size_t end = std::min(items.find('\r', at), items.size());
      lines.emplace_back(items.data() + at, end - at);
      at = end + 2;
    }
    char what[64];
    std::snprintf(what, sizeof what, "squeezing copy, items of %zu bytes",
                  length);
    for (ScanLevel level : levels) {
      Time(what, level, items.size(), [&] {
        char* out = to.data();
        for (std::string_view line : lines) {
          out += ScanTargetFor(level).copy_squeezed(line, 0, false, out);
        }
        sink += static_cast<std::size_t>(out - to.data());
      });
    }
  }

  // A load with no line end at all: part of a line longer than the buffer.
  const std::string no_end(256 * 1024, 'x');
  Time("last line end, none in 256 KiB", BestScanLevel(), no_end.size(),
       [&] { sink += FindLastLineEnd(no_end); });
  std::printf("(%zu)\n", sink % 10);  // keeps the work from being left out
}
