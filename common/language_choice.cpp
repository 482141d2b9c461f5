#include "common/language_choice.h"

#include <cstdlib>

#include "common/settings_files.h"
#include "platform/ini_file.h"
#include "platform/text.h"

namespace mt {
namespace {

constexpr char16_t kSetting[] = u"Setting";
constexpr char16_t kLanguageId[] = u"LanguageID";
constexpr char16_t kLanguageChosen[] = u"LanguageChosen";
constexpr int kLastLanguage = 4;  // Spanish

bool starts_with_ignore_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && platform::equals_ignore_case(s.substr(0, prefix.size()), prefix);
}

// A locale name is language[_territory][.codeset][@modifier].
bool names_russian(std::string_view locale) {
  if (starts_with_ignore_case(locale, "russian") && locale.size() == 7) return true;
  if (!starts_with_ignore_case(locale, "ru")) return false;
  if (locale.size() == 2) return true;
  const char next = locale[2];
  return next == '_' || next == '.' || next == '@';
}

}  // namespace

LanguageChoice read_language_choice(const std::string& settings_folder) {
  platform::IniDocument doc;
  doc.load(config_ini_path(settings_folder));
  LanguageChoice c;
  c.language_id = doc.get_int(kSetting, kLanguageId, -1);
  c.chosen = doc.get_int(kSetting, kLanguageChosen, 0) == 1 && c.language_id >= 0 && c.language_id <= kLastLanguage;
  return c;
}

bool store_language_choice(const std::string& settings_folder, int language_id) {
  const std::string ini = config_ini_path(settings_folder);
  return platform::ini_set_int(ini, kSetting, kLanguageId, language_id) &&
         platform::ini_set_int(ini, kSetting, kLanguageChosen, 1);
}

int language_in_use(const LanguageChoice& stored, int system_language) {
  return stored.chosen ? stored.language_id : system_language;
}

int language_in_use(const std::string& settings_folder) {
  return language_in_use(read_language_choice(settings_folder), system_language());
}

int language_from_locale(std::string_view lc_all, std::string_view lc_messages, std::string_view lang) {
  std::string_view locale = !lc_all.empty() ? lc_all : !lc_messages.empty() ? lc_messages : lang;
  return names_russian(locale) ? 2 : 0;
}

int system_language(const LocaleLookup& lookup) {
  auto get = [&](const char* name) -> std::string_view {
    const char* v = lookup ? lookup(name) : std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
  };
  return language_from_locale(get("LC_ALL"), get("LC_MESSAGES"), get("LANG"));
}

}  // namespace mt
