#pragma once
// Texts of the user interface come from the compiled string table: id + 10000 x language, falling
// back to the plain id, which holds the English text.
#include <string>

namespace core {

inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageGerman = 1;

// The program's language (German, set once at start-up).
int CurrentLanguage();
void SetCurrentLanguage(int language);

// Empty when neither id + 10000 x language nor the plain id exists.
std::wstring LoadLocalizedString(int id, int language);
inline std::wstring LoadLocalizedString(int id) { return LoadLocalizedString(id, CurrentLanguage()); }

}  // namespace core
