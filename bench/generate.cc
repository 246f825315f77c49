// Writes test files for the benchmark: deterministic (the same arguments
// always give the same bytes) and of any size.
//
//   tst2txt-generate KIND SIZE FILE      one file of about SIZE bytes
//   tst2txt-generate batch SIZE FOLDER COUNT
//                                        COUNT realistic files of SIZE bytes
// SIZE takes a K or M suffix (KiB, MiB). Prints the length of the longest
// line written, which bounds the memory a conversion may need. Kinds:
//   realistic     titles, questions of one to three lines, answers;
//                 Windows-1251 text, CR LF
//   cr            the same with lines ending in CR alone
//   spaces-title  one title line made mostly of long runs of spaces
//   long-question one question made of millions of short question lines
//   long-line     one question line of the whole size
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// splitmix64: tiny, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % n); }

 private:
  std::uint64_t state_;
};

// Output through a large buffer; the file is cut at `limit` bytes and
// ended by the caller's own closing text.
class Sink {
 public:
  Sink(const std::string& path, std::uint64_t limit)
      : file_(std::fopen(path.c_str(), "wb")), limit_(limit) {
    if (file_ == nullptr) {
      std::perror(path.c_str());
      std::exit(1);
    }
  }
  ~Sink() {
    Flush();
    if (std::fclose(file_) != 0) {
      std::perror("close");
      std::exit(1);
    }
  }
  bool Full() const { return written_ + buffer_.size() >= limit_; }
  void Put(const std::string& bytes) {
    CountLine(bytes);
    buffer_ += bytes;
    if (buffer_.size() >= (1 << 20)) Flush();
  }
  void Put(char c, std::size_t count) {
    line_ += count;  // never a CR
    buffer_.append(count, c);
    if (buffer_.size() >= (1 << 20)) Flush();
  }
  std::uint64_t longest_line() const { return std::max(longest_, line_); }

 private:
  void CountLine(const std::string& bytes) {
    for (char c : bytes) {
      if (c == '\r') {
        longest_ = std::max(longest_, line_);
        line_ = 0;
      } else if (c != '\n') {
        ++line_;
      }
    }
  }

  void Flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) !=
        buffer_.size()) {
      std::perror("write");
      std::exit(1);
    }
    written_ += buffer_.size();
    buffer_.clear();
  }

  std::FILE* file_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
  std::string buffer_;
  std::uint64_t line_ = 0;     // length of the line being written
  std::uint64_t longest_ = 0;
};

// A word of Cyrillic letters in Windows-1251 (0xC0 to 0xFF), now and then
// a Latin one or a number, as real quizzes mix them.
std::string Word(Random& random) {
  std::string word;
  const int kind = random.Below(20);
  const int length = 2 + random.Below(9);
  for (int i = 0; i < length; ++i) {
    if (kind == 0) {
      word += static_cast<char>('a' + random.Below(26));
    } else if (kind == 1) {
      word += static_cast<char>('0' + random.Below(10));
    } else {
      word += static_cast<char>(0xC0 + random.Below(64));
    }
  }
  return word;
}

std::string Sentence(Random& random, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i > 0) text += random.Below(30) == 0 ? "   " : " ";
    text += Word(random);
  }
  if (random.Below(4) == 0) text += '?';
  return text;
}

void Realistic(Sink& out, Random& random, const std::string& eol) {
  out.Put("[Test]" + eol + "Version=1" + eol);
  int question = 0;
  while (!out.Full()) {
    if (question % 25 == 0) {
      out.Put("Title=" + Sentence(random, 1 + random.Below(5)) + eol);
    }
    ++question;
    out.Put("[Question]" + eol);
    const int lines = 1 + random.Below(3);
    for (int i = 0; i < lines; ++i) {
      out.Put("QuestionLine=" + Sentence(random, 3 + random.Below(8)) + eol);
    }
    const int answers = 2 + random.Below(4);
    for (int i = 1; i <= answers; ++i) {
      out.Put("Answer" + std::to_string(i) + "=" +
              Sentence(random, 1 + random.Below(4)) + eol);
    }
    out.Put("Correct=" + std::to_string(1 + random.Below(answers)) + eol);
  }
  out.Put("[End]" + eol);
}

void SpacesTitle(Sink& out, Random& random) {
  out.Put("Title=");
  while (!out.Full()) {
    out.Put(' ', 1000 + random.Below(100000));
    out.Put(Word(random));
  }
  out.Put("\r\n");
}

void LongQuestion(Sink& out, Random& random) {
  out.Put("[Question]\r\n");
  while (!out.Full()) {
    out.Put("QuestionLine=" + Sentence(random, 1 + random.Below(4)) + "\r\n");
  }
  out.Put("[End]\r\n");
}

void LongLine(Sink& out, Random& random) {
  out.Put("[Question]\r\nQuestionLine=");
  while (!out.Full()) out.Put(Sentence(random, 8) + " ");
  out.Put("\r\n[End]\r\n");
}

std::uint64_t ParseSize(const char* text) {
  char* end = nullptr;
  std::uint64_t size = std::strtoull(text, &end, 10);
  if (*end == 'K') size <<= 10;
  if (*end == 'M') size <<= 20;
  // A slip of a unit must not fill the disk.
  constexpr std::uint64_t kLargest = std::uint64_t{4} << 30;
  if (size > kLargest) {
    std::fprintf(stderr, "tst2txt-generate: %s is over 4 GiB\n", text);
    std::exit(2);
  }
  return size;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tst2txt-generate KIND SIZE FILE\n"
               "       tst2txt-generate batch SIZE FOLDER COUNT\n"
               "kinds: realistic cr spaces-title long-question long-line\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string kind = argv[1];
  const std::uint64_t size = ParseSize(argv[2]);
  const std::string path = argv[3];
  Random random(size * 31 + kind.size());
  if (kind == "batch") {
    if (argc != 5) return Usage();
    std::filesystem::create_directories(path);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/%05d.tst", i);
      Sink out(path + name, size);
      Realistic(out, random, "\r\n");
    }
    return 0;
  }
  if (argc != 4) return Usage();
  Sink out(path, size);
  struct Report {
    const Sink& out;
    ~Report() {
      std::printf("longest line %llu\n",
                  static_cast<unsigned long long>(out.longest_line()));
    }
  } report{out};
  if (kind == "realistic") {
    Realistic(out, random, "\r\n");
  } else if (kind == "cr") {
    Realistic(out, random, "\r");
  } else if (kind == "spaces-title") {
    SpacesTitle(out, random);
  } else if (kind == "long-question") {
    LongQuestion(out, random);
  } else if (kind == "long-line") {
    LongLine(out, random);
  } else {
    return Usage();
  }
  return 0;
}
