// Catalogues as msgfmt makes them, read as Windows reads its resources;
// and what is not one, refused whole.
#include "mo_catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Bytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  EXPECT_TRUE(file) << path;
  return bytes.str();
}

const std::string& Sample() {
  static const std::string bytes = Bytes(TST2TXT_SAMPLE_MO);
  return bytes;
}

TEST(MoCatalog, FindsTranslations) {
  const std::optional<MoCatalog> catalog = MoCatalog::Read(Sample());
  ASSERT_TRUE(catalog);
  EXPECT_STREQ(catalog->Find("File not found."), "Файл не знайдено.");
  EXPECT_EQ(catalog->Find("File not found"), nullptr);
  EXPECT_EQ(catalog->Find("Unknown text."), nullptr);
  EXPECT_EQ(catalog->Find(""), nullptr);  // the header is no text
}

TEST(MoCatalog, TakesThePluralFormOfTheNumber) {
  const std::optional<MoCatalog> catalog = MoCatalog::Read(Sample());
  ASSERT_TRUE(catalog);
  const struct {
    unsigned long n;
    const char* text;
  } kCases[] = {
      {1, "Не вдалося перетворити %s файл"},
      {2, "Не вдалося перетворити %s файли"},
      {5, "Не вдалося перетворити %s файлів"},
      {11, "Не вдалося перетворити %s файлів"},
      {21, "Не вдалося перетворити %s файл"},
      {22, "Не вдалося перетворити %s файли"},
  };
  for (const auto& c : kCases)
    EXPECT_STREQ(catalog->FindPlural("%s file failed", c.n), c.text) << c.n;
  EXPECT_EQ(catalog->FindPlural("%s files failed", 2), nullptr);
}

TEST(MoCatalog, LeavesWhatIsNotTranslatedToTheCaller) {
  // msgfmt leaves an untranslated text out of the catalogue.
  const std::optional<MoCatalog> catalog = MoCatalog::Read(Sample());
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->Find("not yet translated"), nullptr);
}

TEST(MoCatalog, ReadsTheProgramsOwnCatalog) {
  const std::string bytes = Bytes(TST2TXT_UK_MO);
  const std::optional<MoCatalog> catalog = MoCatalog::Read(bytes);
  ASSERT_TRUE(catalog);
  EXPECT_STREQ(catalog->Find("no FILE given"), "не вказано жодного ФАЙЛУ");
}

// Each offset or length pointing outside, a cut file, another format:
// nothing is read from any of them, and none is read past its end.
TEST(MoCatalog, RefusesWhatIsNotAWholeCatalog) {
  const std::string& whole = Sample();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // A copy of its own, so that the sanitizers see a read past its end.
    const std::string cut = whole.substr(0, size);
    EXPECT_FALSE(MoCatalog::Read(cut)) << "cut to " << size;
  }
  std::string big_endian = whole;
  std::swap(big_endian[0], big_endian[3]);
  std::swap(big_endian[1], big_endian[2]);
  EXPECT_FALSE(MoCatalog::Read(big_endian));
  std::string revision = whole;
  revision[6] = 1;  // a major revision this reader does not know
  EXPECT_FALSE(MoCatalog::Read(revision));
  std::string latin = whole;
  const std::size_t charset = latin.find("charset=UTF-8");
  ASSERT_NE(charset, std::string::npos);
  latin.replace(charset, 13, "charset=cp125");
  EXPECT_FALSE(MoCatalog::Read(latin));
  // The first original's length reaching past the end of the file.
  std::string long_text = whole;
  const std::size_t originals = static_cast<unsigned char>(whole[12]);
  long_text[originals + 3] = '\x7f';
  EXPECT_FALSE(MoCatalog::Read(long_text));
}

}  // namespace
