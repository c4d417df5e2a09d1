#pragma once
// The platform's own texts in the interface language: the skin pack's string sets
// and Qt's translations (buttons, file and print dialogs, context menus).
#include <QString>

namespace platform {

// The skin string sets, by the language number of the set (0 Russian, 1 Ukrainian,
// 3 Belarusian); keys as "MSG_BTN_YES". Empty for an unknown set or key.
QString skinText(int set, const QString &key);

// Installs Qt's own translation for a language ("ru", "uk", ...) in place of the
// previous one; an empty code or one Debian ships nothing for leaves Qt's English.
// True when a translation is in use afterwards.
bool loadQtTranslation(const QString &code);
QString qtTranslationCode();   // the code in use; empty for none

} // namespace platform
