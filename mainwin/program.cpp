#include "mainwin/program.h"

#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/lzss_worker.h"
#include "core/messages.h"
#include "core/startup_logic.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/pending.h"
#include "mainwin/splash.h"
#include "platform/dialogs.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <memory>

void YazykUstanovshika(TAForm1 *w, const QString &put)
{
    const qint64 n = ChitatYazikChislo(put);
    if (n < 0 || n > 5)
        return;
    NomYaz = int(n);
    if (QString t; !ZagrYazik(&t))
        OknoOshibki(t);
    // The column titles are texts of the table too: without this they would stay
    // in the language of the first load.
    NazvKolonok();
    UstKolonki(w);
}

int ZapuskProgrammy(int argc, char **argv, const OknaProgrammy &okna)
{
    QApplication app(argc, argv);
    // The program never ends while the start-up backup is being written, whichever way
    // it ends; a failure of it is still reported.
    struct ZhdatRezerv {
        ~ZhdatRezerv() { rezerv::Dozhdatsya(); }
    } zhdatRezerv;
    QCoreApplication::setApplicationName(QStringLiteral("Vestln"));

    if (platform::anotherInstanceRuns()) {                        // B.1
        platform::BoxRequest r;
        r.caption = QStringLiteral("Vestln");
        r.text = QString(15, QLatin1Char(' ')) + QStringLiteral("Программа уже запущена") +
                 QString(15, QLatin1Char(' ')) + QLatin1Char('\r');
        r.beep = platform::Sound::Warning;
        r.warningIcon = true;
        platform::showBox(r);
        return 0;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Весталон 2.3"));   // B.2

    auto splash = std::make_unique<TAForm9>();                    // B.3
    auto okno = std::make_unique<TAForm1>(okna);                      // B.4
    okno->FormCreate();
    // An end decided during the start-up ends here: no window, no first show.
    if (okno->ZavershitPosleSozdaniya())
        return 0;

    YazykUstanovshika(okno.get(), QStringLiteral("yazik.txt"));         // B.5
    okno->show();
    return app.exec();                                            // B.6
}
