// Writes test files for the benchmark: deterministic (the same arguments
// always give the same bytes, from a seed fixed by the kind and the size)
// and of any size.
//
//   tst2txt-generate KIND SIZE FILE      one file of about SIZE bytes
//   tst2txt-generate batch SIZE FOLDER COUNT
//                                        COUNT answer-heavy files of SIZE bytes
// SIZE takes a K or M suffix (KiB, MiB). Prints the file's shape on one
// line: its bytes, its lines, the share of lines that hold a marker, the
// listing's bytes against the file's, and the longest line, which bounds
// the memory a conversion may need.
//
// The shapes real test files take, all in Windows-1251 text:
//   answer-heavy   titles, questions of one to three lines, two to five
//                  answers each: most lines are answers; CR LF
//   question-heavy long questions of one to three lines with runs of spaces
//                  and tabs inside them, four short answers each: the
//                  listing is over a third of the file
//   short-lines    questions and answers of one or two words
//   titles-heavy   one to three titles before every short question
//   cr             answer-heavy with lines ending in CR alone
//   long-answers   questions of one line, twelve answers of 100 to 300
//                  bytes each: about one line in eight holds a marker
// And files made to break a converter rather than to look like a quiz:
//   spaces-title   one title line made mostly of long runs of spaces
//   long-question  one question made of millions of short question lines
//   long-line      one question line of the whole size
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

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

// What a file holds as a converter sees it, counted as it is written:
// its lines, those with a marker, and the bytes of its listing (each item
// squeezed, with its number and line end).
class Shape {
 public:
  void Marked() { ++marked_; }
  // An item begins: a title, or the first line of a question.
  void BeginItem() {
    item_ = 0;
    has_text_ = false;
    last_space_ = false;
  }
  void Text(std::string_view bytes) {
    for (char c : bytes) Text(c, 1);
  }
  void Text(char c, std::uint64_t count) {
    if (c != ' ') {
      item_ += count;
      has_text_ = true;
    } else if (!last_space_) {
      ++item_;
    }
    last_space_ = c == ' ';
  }
  void EndTitle() {
    if (has_text_) listing_ += item_ + 2;
    BeginItem();
  }
  void EndQuestion() {
    if (has_text_)
      listing_ += std::to_string(++question_).size() + 2 + item_ + 2;
    BeginItem();
  }
  std::uint64_t marked() const { return marked_; }
  std::uint64_t listing() const { return listing_; }

 private:
  std::uint64_t marked_ = 0;
  std::uint64_t listing_ = 0;
  std::uint64_t question_ = 0;
  std::uint64_t item_ = 0;
  bool has_text_ = false;
  bool last_space_ = false;
};

// Output through a large buffer; the file is cut at `limit` bytes and
// ended by the caller's own closing text. Lines go in with their markers
// through Title, Question, QuestionLine and Line, so that the shape is
// counted with them.
class Sink {
 public:
  Sink(const std::string& path, std::uint64_t limit, std::string eol)
      : file_(std::fopen(path.c_str(), "wb")),
        limit_(limit),
        eol_(std::move(eol)) {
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

  void Title(std::string_view text) {
    shape_.Marked();
    shape_.BeginItem();
    shape_.Text(text);
    shape_.EndTitle();
    Line("Title=", text);
  }
  // "[Question]" or "[End]": closes the question gathered so far.
  void Boundary(std::string_view marker) {
    shape_.Marked();
    shape_.EndQuestion();
    Line(marker, "");
  }
  void QuestionLine(std::string_view text) {
    shape_.Marked();
    shape_.Text(' ', 1);
    shape_.Text(text);
    Line("QuestionLine=", text);
  }
  void Line(std::string_view head, std::string_view text) {
    Put(head);
    Put(text);
    Put(eol_);
  }

  // The raw bytes of the adversarial kinds, a line or a part of one; the
  // text of a title or question line the caller has begun is counted.
  void Put(std::string_view bytes) {
    CountLines(bytes);
    buffer_ += bytes;
    if (buffer_.size() >= (1 << 20)) Flush();
  }
  void PutText(std::string_view bytes) {
    shape_.Text(bytes);
    Put(bytes);
  }
  void PutSpaces(std::size_t count) {
    shape_.Text(' ', count);
    line_ += count;  // never a CR
    buffer_.append(count, ' ');
    if (buffer_.size() >= (1 << 20)) Flush();
  }
  Shape& shape() { return shape_; }

  // One line: the file's shape.
  void Report() {
    Flush();
    const std::uint64_t lines = lines_ + (line_ > 0 ? 1 : 0);
    std::printf(
        "%llu bytes, %llu lines, %.1f%% of them marked, listing %.1f%% of "
        "the bytes, longest line %llu\n",
        static_cast<unsigned long long>(written_),
        static_cast<unsigned long long>(lines),
        lines == 0 ? 0.0 : 100.0 * shape_.marked() / lines,
        written_ == 0 ? 0.0 : 100.0 * shape_.listing() / written_,
        static_cast<unsigned long long>(std::max(longest_, line_)));
  }

 private:
  void CountLines(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\r') {
        longest_ = std::max(longest_, line_);
        line_ = 0;
        ++lines_;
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
  std::string eol_;
  std::uint64_t written_ = 0;
  std::string buffer_;
  std::uint64_t lines_ = 0;  // lines ended
  std::uint64_t line_ = 0;   // length of the line being written
  std::uint64_t longest_ = 0;
  Shape shape_;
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

// Words mostly one space apart; `untidy` in 30 gaps is a run of spaces,
// and with `tabs` some of those hold a tab, as text pasted from elsewhere
// does.
std::string Sentence(Random& random, int words, int untidy = 1,
                     bool tabs = false) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i > 0) {
      if (random.Below(30) >= untidy) {
        text += ' ';
      } else if (tabs && random.Below(3) == 0) {
        text += random.Below(2) == 0 ? " \t  " : "\t";
      } else {
        text.append(2 + random.Below(7), ' ');
      }
    }
    text += Word(random);
  }
  if (random.Below(4) == 0) text += '?';
  return text;
}

void Answers(Sink& out, Random& random, int answers, int most_words) {
  for (int i = 1; i <= answers; ++i) {
    out.Line("Answer" + std::to_string(i) + "=",
             Sentence(random, 1 + random.Below(most_words)));
  }
  out.Line("Correct=", std::to_string(1 + random.Below(answers)));
}

void AnswerHeavy(Sink& out, Random& random) {
  out.Line("[Test]", "");
  out.Line("Version=1", "");
  int question = 0;
  while (!out.Full()) {
    if (question % 25 == 0) out.Title(Sentence(random, 1 + random.Below(5)));
    ++question;
    out.Boundary("[Question]");
    const int lines = 1 + random.Below(3);
    for (int i = 0; i < lines; ++i) {
      out.QuestionLine(Sentence(random, 3 + random.Below(8)));
    }
    Answers(out, random, 2 + random.Below(4), 4);
  }
  out.Boundary("[End]");
}

// Words up to about `bytes` bytes, one space apart.
std::string TextOfAbout(Random& random, std::size_t bytes) {
  std::string text = Word(random);
  while (text.size() < bytes) text += " " + Word(random);
  return text;
}

// Every 25th question after a title; twelve answers to each.
void LongAnswers(Sink& out, Random& random) {
  constexpr int kAnswers = 12;
  out.Line("[Test]", "");
  for (int question = 0; !out.Full(); ++question) {
    if (question % 25 == 0) out.Title(TextOfAbout(random, 20));
    out.Boundary("[Question]");
    out.QuestionLine(TextOfAbout(random, 10 + random.Below(60)));
    for (int i = 1; i <= kAnswers; ++i) {
      out.Line("Answer" + std::to_string(i) + "=",
               TextOfAbout(random, 100 + random.Below(190)));
    }
    out.Line("Correct=", std::to_string(1 + random.Below(kAnswers)));
  }
  out.Boundary("[End]");
}

void QuestionHeavy(Sink& out, Random& random) {
  out.Line("[Test]", "");
  int question = 0;
  while (!out.Full()) {
    if (question % 50 == 0) out.Title(Sentence(random, 2 + random.Below(5)));
    ++question;
    out.Boundary("[Question]");
    const int lines = 1 + random.Below(3);
    for (int i = 0; i < lines; ++i) {
      out.QuestionLine(Sentence(random, 3 + random.Below(10), 8, true));
    }
    Answers(out, random, 4, 2);
  }
  out.Boundary("[End]");
}

void ShortLines(Sink& out, Random& random) {
  out.Line("[Test]", "");
  int question = 0;
  while (!out.Full()) {
    if (question % 25 == 0) out.Title(Sentence(random, 1 + random.Below(2)));
    ++question;
    out.Boundary("[Question]");
    out.QuestionLine(Sentence(random, 1 + random.Below(2)));
    Answers(out, random, 2 + random.Below(3), 2);
  }
  out.Boundary("[End]");
}

void TitlesHeavy(Sink& out, Random& random) {
  out.Line("[Test]", "");
  while (!out.Full()) {
    const int titles = 1 + random.Below(3);
    for (int i = 0; i < titles; ++i) {
      out.Title(Sentence(random, 2 + random.Below(7)));
    }
    out.Boundary("[Question]");
    out.QuestionLine(Sentence(random, 2 + random.Below(6)));
    Answers(out, random, 2 + random.Below(2), 3);
  }
  out.Boundary("[End]");
}

void SpacesTitle(Sink& out, Random& random) {
  out.shape().Marked();
  out.Put("Title=");
  while (!out.Full()) {
    out.PutSpaces(1000 + random.Below(100000));
    out.PutText(Word(random));
  }
  out.shape().EndTitle();
  out.Put("\r\n");
}

void LongQuestion(Sink& out, Random& random) {
  out.Boundary("[Question]");
  while (!out.Full()) out.QuestionLine(Sentence(random, 1 + random.Below(4)));
  out.Boundary("[End]");
}

void LongLine(Sink& out, Random& random) {
  out.Boundary("[Question]");
  out.shape().Marked();
  out.shape().Text(' ', 1);
  out.Put("QuestionLine=");
  while (!out.Full()) out.PutText(Sentence(random, 8) + " ");
  out.Put("\r\n");
  out.Boundary("[End]");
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

struct Kind {
  const char* name;
  const char* eol;
  void (*write)(Sink&, Random&);
  std::uint64_t seed;  // fixed, so that a file is the same on every run
};

constexpr Kind kKinds[] = {
    {"answer-heavy", "\r\n", AnswerHeavy, 1},
    {"question-heavy", "\r\n", QuestionHeavy, 2},
    {"short-lines", "\r\n", ShortLines, 3},
    {"titles-heavy", "\r\n", TitlesHeavy, 4},
    {"cr", "\r", AnswerHeavy, 5},
    {"spaces-title", "\r\n", SpacesTitle, 6},
    {"long-question", "\r\n", LongQuestion, 7},
    {"long-line", "\r\n", LongLine, 8},
    {"long-answers", "\r\n", LongAnswers, 9},
};

int Usage() {
  std::fprintf(stderr,
               "usage: tst2txt-generate KIND SIZE FILE\n"
               "       tst2txt-generate batch SIZE FOLDER COUNT\n"
               "kinds:");
  for (const Kind& kind : kKinds) std::fprintf(stderr, " %s", kind.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string name = argv[1];
  const std::uint64_t size = ParseSize(argv[2]);
  const std::string path = argv[3];
  // The seed depends on the size too: files of two sizes are not one the
  // start of the other.
  auto seed = [size](const Kind& kind) { return kind.seed * 1000003 + size; };
  if (name == "batch") {
    if (argc != 5) return Usage();
    std::filesystem::create_directories(path);
    const int count = std::atoi(argv[4]);
    Random random(seed(kKinds[0]));
    for (int i = 0; i < count; ++i) {
      char file[32];
      std::snprintf(file, sizeof file, "/%05d.tst", i);
      Sink out(path + file, size, "\r\n");
      AnswerHeavy(out, random);
    }
    return 0;
  }
  if (argc != 4) return Usage();
  for (const Kind& kind : kKinds) {
    if (name != kind.name) continue;
    Random random(seed(kind));
    Sink out(path, size, kind.eol);
    kind.write(out, random);
    out.Report();
    return 0;
  }
  return Usage();
}
