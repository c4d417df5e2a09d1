#include "installer/russian_ui.h"

#include "platform/dialogs.h"
#include "platform/ui_language.h"

namespace setup {

void RusskiiInterfeis()
{
    platform::loadQtTranslation(QStringLiteral("ru"));
    // The boxes' own captions, also where Debian's Qt translations are not installed.
    platform::ButtonTexts t;
    t.yes = platform::skinText(0, QStringLiteral("MSG_BTN_YES"));
    t.no = platform::skinText(0, QStringLiteral("MSG_BTN_NO"));
    t.ok = platform::skinText(0, QStringLiteral("MSG_BTN_OK"));
    t.cancel = platform::skinText(0, QStringLiteral("MSG_BTN_CANCEL"));
    platform::setButtonTexts(t);
}

} // namespace setup
