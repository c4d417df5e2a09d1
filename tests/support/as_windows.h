#pragma once
// Core routines called as the windows call them: each message a routine reports to its
// caller goes into the program's error box, so a test's dialog recorder sees what the
// user sees, in the same order.
#include <QString>

namespace testsupport {

// The start's settings step: ChitNastr and its messages, then the login and the data file.
void ChitNastrKakPrograma();
// The save and its message.
bool SohrVseKakPrograma(bool toIni);
// The data-file reader and its message.
bool ZagrFailDanKakPrograma(const QString &path);
// The backup after a load reports through the hook the main window installs: its box.
void UstanovitOknoRezerva();

} // namespace testsupport
