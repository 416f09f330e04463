#pragma once
// Which language the screens speak. Chinese is the source text of every screen; every other
// language comes from a catalogue among the assets (Locale/<language>.po).

#include <string>
#include <vector>

namespace mv {

// The languages the settings offer, in the order the language button walks them.
const std::vector<std::string>& Languages();
// How a language names itself on the language button: "中文", "English".
std::string LanguageName(const std::string& language);

// From the locale variables, by POSIX precedence (LC_ALL, then LC_MESSAGES, then LANG): "zh"
// for any Chinese locale, "en" for every other one (and for none).
std::string LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The stored choice of the settings (GameData OPT_LANGUAGE), else the process's locale.
std::string ChosenLanguage();

// Shows the screens in `language` from now on; false, with a warning logged, when its
// catalogue cannot be read (the screens then stay in Chinese).
bool ApplyLanguage(const std::string& language);

}  // namespace mv
