// The server of the settings dialog: the connection test on a temporary
// connection of its own, and Apply's storage mode, which re-points the program's
// connections only when the server, port, file, password or mode changed.
#include "admin/settings_connection.h"
#include "admin/settings_dialog.h"

#include "core/app_state.h"
#include "core/db/connection.h"
#include "core/db/db_path.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/settings_bd.h"
#include "platform/spin_edit.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <atomic>

bool ProveritSoedinenie(const ParamBD &p, QString *prichina)
{
    // Qt identifies connections by name, so a growing number keeps each test apart from earlier
    // ones; the atomic keeps it unique across threads too.
    static std::atomic<int> nomer{0};
    const QString imya = QStringLiteral("ProvSoed_%1").arg(++nomer);
    bool ok = false;
    {
        ParamSoed ps;
        ps.baza = PutBazyDlyaSoedineniya(p.fail);
        ps.server = p.server.trimmed();
        ps.port = p.port;
        ps.polz = PolzBD;
        ps.parol = p.parol;
        QSqlDatabase db = OtkrytOtdelnoe(imya, ps);
        ok = db.isOpen();
        if (!ok && prichina) {
            // The error is read before the connection is closed; the database's own text is
            // preferred, and the driver's is used when that one is blank.
            const QSqlError e = db.lastError();
            *prichina = e.databaseText().trimmed().isEmpty() ? e.driverText().trimmed() : e.databaseText().trimmed();
        }
        db.close();
    }
    // Must come after the block above: Qt expects no QSqlDatabase object to refer to a connection
    // when it is removed, and db is destroyed at the closing brace.
    QSqlDatabase::removeDatabase(imya);
    return ok;
}

ParamBD TekParamBD() { return {IPServer, PortServer, FileBD, ParolBD}; }

void UstParamBDNastroek(const ParamBD &p)
{
    IPServer = p.server.trimmed();
    PortServer = p.port;
    FileBD = p.fail;
    ParolBD = p.parol;
}

bool NuzhnoPodklyuchenie(uint8_t rezhim, bool seti, const ParamBD &staryi, const ParamBD &novyi)
{
    // With network storage chosen, mode 0 gives true even for equal parameters; mode 2 gives false
    // while they are equal and true once, say, port 3050 becomes 3051.
    return seti && (rezhim != 2 || !(staryi == novyi));
}

void TAForm3::Button_ProvSoedClick()
{
    if (!RadioBox_Seti->isChecked())
        return;
    const ParamBD p{Edit_IPServer->text(), SpinEdit_Portt->value(), Edit_FileBD->text(), PaswEdit_ParolBD->text()};
    QString prichina;
    if (ProveritSoedinenie(p, &prichina))
        Okno_mbOk(TekstYaz(249), false);
    else
        Okno_mbOk(TekstOshibkiSoedineniya(prichina), true);
}

// Returns true on every path; a failed connection shows in the message and in RezhimBD keeping its
// earlier value.
bool TAForm3::primenitRezhim()
{
    // Taken before any global changes, as it serves both the comparison and the way back after a
    // failure.
    const ParamBD staryi = TekParamBD();
    // The server is trimmed as UstParamBDNastroek does, so a stray blank does not count as a
    // change.
    const ParamBD novyi{Edit_IPServer->text().trimmed(), SpinEdit_Portt->value(), Edit_FileBD->text(),
                        PaswEdit_ParolBD->text()};
    const bool seti = RadioBox_Seti->isChecked();
    const uint8_t bylo = RezhimBD;

    if (!seti) {
        RezhimBD = 0;
        // Leaving the server: its reads of the switch still need the old connection.
        if (bylo == 2 && !(novyi == staryi))
            posleSmeny_ = [novyi] { UstParamBDNastroek(novyi); };
        else
            UstParamBDNastroek(novyi);
    } else if (NuzhnoPodklyuchenie(bylo, seti, staryi, novyi)) {
        QString prichina;
        // Tried on a separate connection first, so parameters that fail the test do not replace
        // those in force.
        bool ok = ProveritSoedinenie(novyi, &prichina);
        if (ok) {
            UstParamBDNastroek(novyi);
            try {
                // This can throw, so the mode becomes 2 only after it; a failure here joins that
                // of the test below.
                UstParamBD(FileBD, IPServer);
                RezhimBD = 2;
            } catch (const OshibkaBD &e) {
                ok = false;
                prichina = e.prichina();
            }
        }
        if (!ok) {
            Okno_mbOk(TekstOshibkiSoedineniya(prichina), true);
            if (bylo == 2) {
                // The program goes on with the server it works with.
                UstParamBDNastroek(staryi);
                try {
                    UstParamBD(FileBD, IPServer);
                } catch (const OshibkaBD &) {
                    // The old server cannot be restored either, so the connections are closed.
                    ZakrSoedinenie();
                }
            } else {
                // In local mode the typed values are kept for a later attempt, although the mode
                // does not change.
                UstParamBDNastroek(novyi);
            }
            RezhimBD = bylo;
        }
    }
    // The database password lives in bd.ini, which nothing else writes.
    if (ParolBD != staryi.parol) {
        // After a return to the old parameters ParolBD equals the earlier password again, and
        // nothing is written.
        QString oshibka;
        if (!ZapisNastrBD(&oshibka))
            Okno_mbOk(TekstYaz(391) + QLatin1Char('\r') + kPole15 + oshibka, true);
    }
    return true;
}
