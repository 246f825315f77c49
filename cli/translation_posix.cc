// The translations on POSIX systems: the C library's gettext, with the
// catalogue found beside the program, so that the packages' /usr and an
// unpacked tar.gz in ~/.local find theirs alike.
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "translation.h"

namespace {

constexpr char kDomain[] = "tst2txt";

// PREFIX/share/locale for the program PREFIX/bin/tst2txt (in the build
// tree, BUILD/share/locale for BUILD/cli/tst2txt); empty when the
// program's own path cannot be read.
std::string LocaleDirBesideProgram() {
  std::string path(4096, '\0');
  const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
  if (size <= 0 || static_cast<std::size_t>(size) == path.size()) return "";
  path.resize(size);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash) + "/../share/locale";
}

}  // namespace

void StartTranslation() {
  std::setlocale(LC_ALL, "");
  const std::string dir = LocaleDirBesideProgram();
  ::bindtextdomain(kDomain, dir.empty() ? TST2TXT_LOCALE_DIR : dir.c_str());
  ::textdomain(kDomain);
}

const char* Translate(const char* text) { return ::gettext(text); }

const char* TranslatePlural(const char* one, const char* many,
                            unsigned long n) {
  return ::ngettext(one, many, n);
}
