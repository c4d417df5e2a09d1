#include "support/as_windows.h"

#include "core/data_file.h"
#include "core/messages.h"
#include "core/settings_file.h"

#include <QStringList>

namespace testsupport {

void ChitNastrKakPrograma()
{
    UstanovitOknoRezerva();
    QStringList soobsheniya;
    ChitNastr(&soobsheniya);
    for (const QString &t : std::as_const(soobsheniya))
        OknoOshibki(t);
    QString t;
    if (!VhodIZagrDan(&t))
        OknoOshibki(t);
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
