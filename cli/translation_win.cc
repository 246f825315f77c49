// The translations on Windows, which has no gettext: the catalogues that
// msgfmt makes from po/, carried in the program as resources of type
// "MO" named by their language ("UK"), read where they lie.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "mo_catalog.h"
#include "translation.h"
#include "wide_text.h"

namespace {

std::optional<MoCatalog> catalog;

// The resource that holds the catalogue of `language`; empty without one.
std::string_view CatalogResource(const std::string& language) {
  if (language.empty() || language == "c" || language == "posix") return {};
  const std::wstring name = Utf8ToWide(language);
  HRSRC found = ::FindResourceW(nullptr, name.c_str(), L"MO");
  if (!found) return {};
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const char*>(data), ::SizeofResource(nullptr, found)};
}

// The language a locale name such as "uk_UA.UTF-8" or "uk" names, in
// lower case.
std::string LanguageOf(std::wstring_view name) {
  std::string language;
  for (const wchar_t c : name) {
    if (c == L'_' || c == L'.' || c == L'@' || c == L'-') break;
    language += static_cast<char>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
  }
  return language;
}

// The catalogue of the user's choice, as gettext chooses: the first of the
// variables it reads that is set (so LANGUAGE=en speaks English on a
// Ukrainian Windows), else the language of Windows' interface for this
// user. LANGUAGE is a list ("de:uk"): the first of its languages that has
// a catalogue; none of them, English.
std::string_view ChosenCatalog() {
  for (const wchar_t* variable : {L"LANGUAGE", L"LC_ALL", L"LC_MESSAGES"}) {
    wchar_t value[256];
    const DWORD size = ::GetEnvironmentVariableW(variable, value, 256);
    if (size == 0 || size >= 256) continue;
    std::wstring_view list(value, size);
    for (;;) {
      const std::size_t colon = list.find(L':');
      const std::string_view found =
          CatalogResource(LanguageOf(list.substr(0, colon)));
      if (!found.empty() || colon == std::wstring_view::npos) return found;
      list.remove_prefix(colon + 1);
    }
  }
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const LCID locale = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (::GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, name,
                       LOCALE_NAME_MAX_LENGTH) == 0)
    return {};
  return CatalogResource(LanguageOf(name));
}

}  // namespace

void StartTranslation() { catalog = MoCatalog::Read(ChosenCatalog()); }

const char* Translate(const char* text) {
  const char* translation = catalog ? catalog->Find(text) : nullptr;
  return translation ? translation : text;
}

const char* TranslatePlural(const char* one, const char* many,
                            unsigned long n) {
  const char* translation = catalog ? catalog->FindPlural(one, n) : nullptr;
  if (translation) return translation;
  return n == 1 ? one : many;
}
