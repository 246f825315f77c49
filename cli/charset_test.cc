// Decoding listings from the test file's charset into UTF-8: the system's
// charsets by name, the decoding output, and the file system that gives
// every listing one.
#include "charset.h"
#include "charset_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter.h"
#include "fake_file_system.h"
#include "in_out_error.h"
#include "memory_files.h"
#include "output_name.h"
#include "transcoding_file_system.h"
#include "utf8_output.h"

namespace {

const std::string kFffd = "\xEF\xBF\xBD";  // U+FFFD, in UTF-8

std::unique_ptr<Charset> FindOrFail(const std::string& name) {
  std::string error;
  std::unique_ptr<Charset> charset = Charset::Find(name, &error);
  EXPECT_NE(charset, nullptr) << name << ": " << error;
  return charset;
}

struct Decoded {
  std::string utf8;
  bool replaced;
};

// `bytes` written through a Utf8Output in Writes of `piece` bytes.
Decoded DecodeInPieces(const Charset& charset, const std::string& bytes,
                       std::size_t piece) {
  auto target = std::make_unique<MemoryOutputFile>();
  const MemoryOutputFile& written = *target;
  Utf8Output output(charset, std::move(target));
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    output.Write(bytes.data() + at, std::min(piece, bytes.size() - at));
  output.Close();
  EXPECT_TRUE(written.closed());
  return {written.bytes(), output.replaced()};
}

// --- Charsets by name --------------------------------------------------

struct NameCase {
  const char* name;
  const char* charset;  // the table's name for it
};

// The same names on every system, whatever else its converters know.
TEST(CharsetFindTest, KnowsNamesAndAliasesInAnyLetterCase) {
  for (const NameCase c : {
           NameCase{"windows-1251", "windows-1251"},
           {"WINDOWS-1251", "windows-1251"},
           {"cp1251", "windows-1251"},
           {"1251", "windows-1251"},
           {"cp866", "cp866"},
           {"IBM866", "cp866"},
           {"koi8-u", "koi8-u"},
           {"KOI8-U", "koi8-u"},
           {"utf-8", "utf-8"},
           {"UTF8", "utf-8"},
           {"latin1", "iso-8859-1"},
           {"ISO_8859-1", "iso-8859-1"},
           {"ascii", "us-ascii"},
           {"US-ASCII", "us-ascii"},
           {"20127", "us-ascii"},
       }) {
    const CharsetEntry* entry = LookUpCharset(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_STREQ(entry->name, c.charset) << c.name;
    FindOrFail(c.name);
  }
}

TEST(CharsetFindTest, RefusesUnknownNamesNamingThem) {
  for (const std::string name :
       {"no-such-charset", "cp99999", "windows-", "", "utf-8//IGNORE", "utf-8 ",
        "cp", "0", "-1251", "koi8"}) {
    std::string error;
    EXPECT_EQ(Charset::Find(name, &error), nullptr) << name;
    EXPECT_EQ(error, "unknown charset \"" + name + "\"");
  }
}

// Shown as file names are: quoted, on the message's line.
TEST(CharsetFindTest, RefusesNamesWithControlCharactersQuotingThem) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"bad\ncs", "'bad'$'\\n''cs'"},
      {"utf-8\n", "'utf-8'$'\\n'"},  // iconv alone would take it
      {"\twindows-1251", "$'\\t''windows-1251'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Charset::Find(c.name, &error), nullptr) << c.shown;
    EXPECT_EQ(error, "unknown charset " + c.shown);
  }
}

// The rules find their markers, cut lines and put their own bytes as
// single ASCII bytes: a charset where those stand for something else, or
// whose characters run longer (but UTF-8's), is refused by name, on every
// system alike.
TEST(CharsetFindTest, RefusesCharsetsTheRulesCannotWorkOnNamingThem) {
  const std::string kAscii =
      "not supported: its ASCII characters are not one byte each";
  const std::string kMultiByte =
      "not supported: the conversion works on single bytes";
  for (const auto& [name, reason] :
       std::vector<std::pair<std::string, std::string>>{
           {"utf-16", kAscii},
           {"UTF-16", kAscii},
           {"UTF-16LE", kAscii},
           {"utf-32", kAscii},
           {"utf-7", kAscii},
           {"cp037" /* EBCDIC */, kAscii},
           {"iso-2022-jp", kAscii},
           {"1200", kAscii},
           {"shift_jis", kMultiByte},
           {"cp932", kMultiByte},
           {"932", kMultiByte},
           {"gbk", kMultiByte},
           {"big5", kMultiByte},
           {"euc-kr", kMultiByte},
           {"EUC-JP", kMultiByte},
           {"gb18030", kMultiByte},
       }) {
    std::string error;
    EXPECT_EQ(Charset::Find(name, &error), nullptr) << name;
    EXPECT_EQ(error.rfind("charset \"" + name + "\" " + reason, 0), 0) << error;
  }
}

// Whether each ASCII byte, decoded alone, is that character alone.
bool KeepsAscii(const Charset& charset) {
  for (int byte = 0; byte < 0x80; ++byte) {
    const char in = static_cast<char>(byte);
    const char* from = &in;
    char out[Decoder::kMinRoom];
    char* to = out;
    const std::unique_ptr<Decoder> decoder = charset.NewDecoder();
    if (decoder->Decode(&from, &in + 1, &to, std::end(out)) !=
            Decoder::Stop::kInputEnd ||
        decoder->Finish(&to, std::end(out)) != Decoder::Stop::kInputEnd ||
        to != out + 1 || out[0] != in)
      return false;
  }
  return true;
}

// The table against this system's converters: each charset it takes is
// there, and its ASCII bytes are themselves.
TEST(CharsetTableTest, EveryCharsetTakenIsTheSystemsWithAsciiItself) {
  for (const CharsetEntry& entry : CharsetTable()) {
    const bool taken = entry.use == CharsetEntry::Use::kSingleByte ||
                       entry.use == CharsetEntry::Use::kUtf8;
    std::string error;
    const std::unique_ptr<Charset> charset = Charset::Find(entry.name, &error);
    EXPECT_EQ(charset != nullptr, taken) << entry.name << ": " << error;
    if (charset) {
      EXPECT_TRUE(KeepsAscii(*charset)) << entry.name;
    }
  }
}

// No name names two charsets.
TEST(CharsetTableTest, EachNameFindsItsOwnEntry) {
  for (const CharsetEntry& entry : CharsetTable()) {
    EXPECT_EQ(LookUpCharset(entry.name), &entry) << entry.name;
    std::istringstream aliases(entry.aliases);
    for (std::string alias; aliases >> alias;)
      EXPECT_EQ(LookUpCharset(alias), &entry) << alias;
    if (entry.code_page != 0) {
      EXPECT_EQ(LookUpCharset(std::to_string(entry.code_page)), &entry)
          << entry.code_page;
    }
  }
}

// bash completion offers the names of the charsets taken, and no other.
TEST(CharsetTableTest, CompletionOffersTheNamesTaken) {
  std::ifstream file(TST2TXT_COMPLETION_FILE);
  ASSERT_TRUE(file) << TST2TXT_COMPLETION_FILE;
  const std::string kStart = "local charsets=\"";
  std::set<std::string> offered;
  for (std::string line; std::getline(file, line);) {
    const std::size_t at = line.find(kStart);
    if (at == std::string::npos) continue;
    std::istringstream names(line.substr(at + kStart.size()));
    for (std::string name; names >> name;) {
      if (name.back() == '"') name.pop_back();
      if (!name.empty()) offered.insert(name);
    }
  }
  std::set<std::string> taken;
  for (const CharsetEntry& entry : CharsetTable()) {
    if (entry.use == CharsetEntry::Use::kSingleByte ||
        entry.use == CharsetEntry::Use::kUtf8)
      taken.insert(entry.name);
  }
  EXPECT_EQ(offered, taken);
}

// --- Decoding ----------------------------------------------------------

struct DecodeCase {
  const char* name;
  const char* charset;
  std::string bytes;
  std::string utf8;
  bool replaced;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DecodeCase> kDecodeCases = {
    {"Windows1251", "windows-1251",
     "\xCF\xF0\xE8\xE2\xB3\xF2, \xA5\xE0\xED\xED\xEE! "
     "\xAF\xE6\xE0\xEA \xB3 \xBA\xED\xEE\xF2.",
     "Привіт, Ґанно! Їжак і єнот.", false},
    {"Koi8U", "koi8-u",
     "\xF0\xD2\xC9\xD7\xA6\xD4, \xBD\xC1\xCE\xCE\xCF! "
     "\xB7\xD6\xC1\xCB \xA6 \xA4\xCE\xCF\xD4.",
     "Привіт, Ґанно! Їжак і єнот.", false},
    {"Cp866", "cp866",
     "\x93\xAA\xE0\xA0\xF5\xAD\xA0: \xF4\xA6\xA0\xAA, \xF2\xA2\xA0, \xF5\xF5.",
     "Україна: Їжак, Єва, її.", false},
    {"Utf8OfEveryLength", "utf-8", "a Ж b € c 😀 d\r\n", "a Ж b € c 😀 d\r\n",
     false},
    // A byte from 0x80 up is no ASCII character: U+FFFD, not the byte
    // with its high bit cleared ("\xD0" is no "P").
    {"AsciiHighBytes", "us-ascii", "\xC3\xE5\xEE\xE3 a\x80\xFF",
     kFffd + kFffd + kFffd + kFffd + " a" + kFffd + kFffd, true},
    {"Latin1", "latin1", "Caf\xE9 \xA9\xFF", "Café ©ÿ", false},
    // ISO 8859 defines 0x80 to 0x9F as the C1 controls; windows-1251
    // leaves 0x98 undefined, windows-1252 0x81, 0x8D, 0x8F, 0x90, 0x9D.
    {"Latin1C1Controls", "iso-8859-1", "\x80\x98\x9F",
     "\xC2\x80\xC2\x98\xC2\x9F", false},
    {"Windows1251Undefined", "windows-1251", "\xCF\x98\xE8", "П" + kFffd + "и",
     true},
    {"Windows1252Undefined", "windows-1252", "\x80\x81\x8D\x8F\x90\x9D\x9F",
     "€" + kFffd + kFffd + kFffd + kFffd + kFffd + "Ÿ", true},
    {"Utf8StrayBytes", "utf-8",
     "a\xFF"
     "b\x80"
     "c",
     "a" + kFffd + "b" + kFffd + "c", true},
    {"Utf8CutBeforeAscii", "utf-8",
     "\xE2\x82"
     "A\xD0"
     "B",
     kFffd + kFffd + "A" + kFffd + "B", true},
    {"Utf8Overlong", "utf-8", "\xC0\xAF", kFffd + kFffd, true},
    {"Utf8CutAtTheEnd", "utf-8", "ab\xD0", "ab" + kFffd, true},
    {"Utf8LongerCutAtTheEnd", "utf-8", "x\xF0\x9F\x98",
     "x" + kFffd + kFffd + kFffd, true},
    {"Empty", "koi8-u", "", "", false},
};

class CharsetDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(CharsetDecodeTest, DecodesToExactUtf8) {
  const DecodeCase& c = GetParam();
  const std::unique_ptr<Charset> charset = FindOrFail(c.charset);
  ASSERT_NE(charset, nullptr);
  const Decoded decoded = DecodeInPieces(
      *charset, c.bytes, std::max<std::size_t>(c.bytes.size(), 1));
  EXPECT_EQ(decoded.utf8, c.utf8);
  EXPECT_EQ(decoded.replaced, c.replaced);
}

// A character cut between two Writes, or by the edge of the output's
// buffer, at any of its bytes, comes out whole (and a byte that is no
// character, as the same U+FFFD).
TEST_P(CharsetDecodeTest, DecodesTheSameWhereverTheBytesAreCut) {
  const DecodeCase& c = GetParam();
  const std::unique_ptr<Charset> charset = FindOrFail(c.charset);
  ASSERT_NE(charset, nullptr);
  for (std::size_t piece = 1; piece <= 13; ++piece) {
    const Decoded decoded = DecodeInPieces(*charset, c.bytes, piece);
    EXPECT_EQ(decoded.utf8, c.utf8) << "pieces of " << piece;
    EXPECT_EQ(decoded.replaced, c.replaced) << "pieces of " << piece;
  }
  for (std::size_t shift = 0; shift <= 13; ++shift) {
    const std::string ascii(Utf8Output::kBufferSize - shift, 'x');
    const std::string bytes = ascii + c.bytes;
    const Decoded decoded = DecodeInPieces(*charset, bytes, bytes.size());
    EXPECT_EQ(decoded.utf8, ascii + c.utf8)
        << "buffer edge " << shift << " bytes in";
    EXPECT_EQ(decoded.replaced, c.replaced)
        << "buffer edge " << shift << " bytes in";
  }
}

INSTANTIATE_TEST_SUITE_P(, CharsetDecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return info.param.name; });

// --- The output's buffers and its target's errors ----------------------

// Keeps the size of every Write it is handed.
class RecordingOutput : public MemoryOutputFile {
 public:
  void Write(const char* data, std::size_t size) override {
    sizes.push_back(size);
    MemoryOutputFile::Write(data, size);
  }
  std::vector<std::size_t> sizes;
};

// A stream many buffers long, of one piece over and over.
struct LongStreamCase {
  const char* charset;
  std::string piece;
  std::string utf8;
};

TEST(CharsetOutputTest, HandsTheTargetAtMostOneBufferAtATime) {
  // Each outgrows the input: Cyrillic letters take two bytes in UTF-8, and
  // U+FFFD three in place of one.
  for (const LongStreamCase& c :
       {LongStreamCase{"windows-1251",
                       "QuestionLine=\xCF\xF0\xE8\xE2\xB3\xF2\r\n",
                       "QuestionLine=Привіт\r\n"},
        LongStreamCase{"utf-8", "\xFF", kFffd}}) {
    constexpr std::size_t kPieces = 100'000;
    std::string bytes;
    for (std::size_t i = 0; i < kPieces; ++i) bytes += c.piece;

    const std::unique_ptr<Charset> charset = FindOrFail(c.charset);
    ASSERT_NE(charset, nullptr);
    auto target = std::make_unique<RecordingOutput>();
    const RecordingOutput& written = *target;
    Utf8Output output(*charset, std::move(target));
    output.Write(bytes.data(), bytes.size());
    // Written as it goes, not held until the end.
    EXPECT_GE(written.bytes().size(), bytes.size()) << c.charset;
    output.Close();

    EXPECT_LE(*std::max_element(written.sizes.begin(), written.sizes.end()),
              Utf8Output::kBufferSize)
        << c.charset;
    ASSERT_EQ(written.bytes().size(), c.utf8.size() * kPieces) << c.charset;
    for (std::size_t i = 0; i < kPieces; ++i) {
      ASSERT_EQ(
          written.bytes().compare(i * c.utf8.size(), c.utf8.size(), c.utf8), 0)
          << c.charset << ", piece " << i;
    }
  }
}

struct TargetFault {
  FileOperation operation;
  int occurrence;
  int code;
};

TEST(CharsetOutputTest, PassesTheTargetsErrorsOnUnchanged) {
  // More than a buffer, so that Write itself writes to the target.
  const std::string bytes(3 * Utf8Output::kBufferSize, '\xE9');
  const std::unique_ptr<Charset> charset = FindOrFail("windows-1251");
  ASSERT_NE(charset, nullptr);
  for (const TargetFault fault :
       {TargetFault{FileOperation::kWrite, 1, 112},
        TargetFault{FileOperation::kWrite, 6, 39},
        TargetFault{FileOperation::kCloseOutput, 1, 5}}) {
    FakeFileSystem files;
    files.files["quiz.tst"] = "";
    files.FailOn(fault.operation, fault.occurrence, fault.code);
    const std::unique_ptr<InputFile> input = files.OpenInput("quiz.tst");
    int code = 0;
    try {
      Utf8Output output(*charset, files.CreateOutput("quiz.txt", *input));
      output.Write(bytes.data(), bytes.size());
      output.Close();
    } catch (const EInOutError& error) {
      code = error.ErrorCode();
    }
    EXPECT_EQ(code, fault.code)
        << NameOf(fault.operation) << " #" << fault.occurrence;
  }
}

// --- Converting test files ---------------------------------------------

// Test files in a fake file system, converted through a charset.
class CharsetFilesTest : public testing::Test {
 protected:
  void Decode(const char* charset) {
    charset_ = FindOrFail(charset);
    ASSERT_NE(charset_, nullptr);
    transcoding_ = std::make_unique<TranscodingFileSystem>(files_, *charset_);
  }

  // The code that converting `path` fails with, or 0 if it succeeds.
  int Convert(const std::string& path) {
    try {
      EXPECT_EQ(ConvertTestFile(path, *transcoding_), OutputNameFor(path));
      return 0;
    } catch (const EInOutError& error) {
      return error.ErrorCode();
    }
  }

  FakeFileSystem files_{5};  // reads cut characters and markers
  std::unique_ptr<Charset> charset_;
  std::unique_ptr<TranscodingFileSystem> transcoding_;
};

struct TestFileCase {
  const char* name;
  const char* charset;
  std::string test_file;
  std::string listing;  // in UTF-8
};

void PrintTo(const TestFileCase& c, std::ostream* os) { *os << c.name; }

const std::vector<TestFileCase> kTestFileCases = {
    {"Windows1251", "windows-1251",
     "Title=\xD2\xE5\xF1\xF2\r\n"
     "QuestionLine=\xCF\xF0\xE8\xE2\xB3\xF2,  \xF1\xE2\xB3\xF2\xE5\r\n"
     "[End]\r\n",
     "Тест\r\n1.  Привіт, світе\r\n"},
    {"Cp866", "cp866",
     "Title=\x93\xAA\xE0\xA0\xF5\xAD\xA0\r\n"
     "QuestionLine=\xF4\xA6\xA0\xAA\r\n[Question]\r\n"
     "QuestionLine=\xF2\xA2\xA0\r\n[End]\r\n",
     "Україна\r\n1.  Їжак\r\n2.  Єва\r\n"},
};

class CharsetTestFileTest : public CharsetFilesTest,
                            public testing::WithParamInterface<TestFileCase> {};

// The listing is the one the test file's bytes give, decoded.
TEST_P(CharsetTestFileTest, WritesTheListingInUtf8) {
  const TestFileCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Decode(c.charset));
  files_.files["quiz.tst"] = c.test_file;

  EXPECT_EQ(Convert("quiz.tst"), 0);

  EXPECT_EQ(files_.files["quiz.txt"], c.listing);
  EXPECT_EQ(DecodeInPieces(*charset_, ListingOf(c.test_file), 1).utf8,
            c.listing);
  EXPECT_FALSE(transcoding_->LastOutputReplaced());
  EXPECT_EQ(files_.files["quiz.tst"], c.test_file);
  EXPECT_EQ(files_.open_files(), 0);
}

INSTANTIATE_TEST_SUITE_P(, CharsetTestFileTest,
                         testing::ValuesIn(kTestFileCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(CharsetFilesTest, TellsOfReplacedBytesForEachFileApart) {
  ASSERT_NO_FATAL_FAILURE(Decode("utf-8"));
  files_.files["clean.tst"] = "Title=Привіт\r\n";
  files_.files["stray.tst"] = "Title=\xFF\r\n";

  struct Step {
    const char* file;
    bool replaced;
  };
  for (const Step step : {Step{"clean.tst", false}, Step{"stray.tst", true},
                          Step{"clean.tst", false}}) {
    EXPECT_EQ(Convert(step.file), 0);
    EXPECT_EQ(transcoding_->LastOutputReplaced(), step.replaced) << step.file;
  }
  EXPECT_EQ(files_.files["stray.txt"], kFffd + "\r\n");
  EXPECT_EQ(files_.files["clean.txt"], "Привіт\r\n");
}

TEST_F(CharsetFilesTest, StillRefusesToWriteOverTheFileBeingRead) {
  ASSERT_NO_FATAL_FAILURE(Decode("koi8-u"));
  files_.files["list.txt"] = "Title=x\r\n";

  EXPECT_EQ(Convert("list.txt"), 32);

  EXPECT_EQ(files_.files["list.txt"], "Title=x\r\n");
  EXPECT_EQ(files_.open_files(), 0);
}

}  // namespace
