// Which language the suite speaks. Option, Monitor's icon and the on-screen
// display all answer it the same way: the language the user last chose in
// Option's language menu, remembered in config.ini, wins; without such a
// choice the session's locale decides (Russian for a Russian locale,
// otherwise English).
//
//   int id = language_in_use(settings_folder);          // at each use
//   store_language_choice(settings_folder, 3);          // a menu choice
//
// config.ini, section "Setting": "LanguageID" (the record's own key, also
// written by every save of the settings) and "LanguageChosen" = 1 once the
// user picked a language from the menu. A LanguageID outside 0..4 counts as
// no choice.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mt {

struct LanguageChoice {
  bool chosen = false;   // LanguageChosen=1 with a LanguageID of 0..4
  int language_id = -1;  // the stored LanguageID (-1 when missing)
};

LanguageChoice read_language_choice(const std::string& settings_folder);
// Writes LanguageID, then LanguageChosen=1 (so a write cut in between leaves
// no choice rather than a wrong one); false when config.ini could not be
// written.
bool store_language_choice(const std::string& settings_folder, int language_id);

// The remembered choice, else the system's language.
int language_in_use(const LanguageChoice& stored, int system_language);
// The same from config.ini and the environment.
int language_in_use(const std::string& settings_folder);

// The session's language for messages: Russian (2) when the locale names
// Russian, otherwise English (0). The locale is the first non-empty of
// LC_ALL, LC_MESSAGES and LANG, as the C library takes it; "ru",
// "ru_RU.UTF-8", "ru_UA@..." and glibc's alias "russian" name Russian.
int language_from_locale(std::string_view lc_all, std::string_view lc_messages, std::string_view lang);
// The same from an environment lookup (getenv by default).
using LocaleLookup = std::function<const char*(const char* name)>;
int system_language(const LocaleLookup& lookup = {});

}  // namespace mt
