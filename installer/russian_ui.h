#pragma once
// The installer and the uninstaller speak Russian: Qt's own texts and the buttons of
// their boxes.

namespace setup {

void RusskiiInterfeis();

} // namespace setup
