/*
 * Wraps core routines so that the message each one returns is put into the program's error box,
 * where a test's dialog handler can see it. Each wrapper first installs the backup hook, since the
 * routine may report through it while it still runs. The routine's own message is shown after it
 * returns, and its result is passed on unchanged.
 */
#include "support/as_windows.h"

#include "core/data_file.h"
#include "core/messages.h"
#include "core/settings_file.h"


namespace testsupport {

void ChitNastrKakPrograma()
{
    UstanovitOknoRezerva();
    ShagNastroek(OknoOshibki);
}

bool SohrVseKakPrograma(bool toIni)
{
    UstanovitOknoRezerva();
    QString t;
    const bool ok = SohrVse(toIni, &t);
    OknoOshibki(t);
    return ok;
}

bool ZagrFailDanKakPrograma(const QString &path)
{
    UstanovitOknoRezerva();
    QString t;
    const bool ok = ZagrFailDan(path, &t);
    OknoOshibki(t);
    return ok;
}

void UstanovitOknoRezerva()
{
    danHooks().oshibkaRezerva = [](const QString &t) { OknoOshibki(t); };
}

} // namespace testsupport
