/*
 * Brings instruments from an Excel sheet into the register in memory. The menu command checks the
 * user's rights, asks for a file and reads the sheet; then each row becomes a record at the end of
 * SpisSI, and the first tab's list is rebuilt from it.
 */
#include "mainwin/excel_import.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

namespace {

int TselChislo(const QString &t)
{
    bool ok = false;
    // The whole text must be an integer: "12" gives 12, while "12.5", an empty cell or a number
    // too large for int gives 0.
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

// A date cell may carry a time; the day alone counts.
int Den(const QString &t)
{
    // Skipping empty sections keeps leading spaces from yielding an empty date.
    const QString d = t.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return StrVDen(d);
}

} // namespace

void ZapolnSIizStroki(AListSI &r, const ListExcel &list, int row)
{
    NovSI(r, false);
    auto t = [&](int col) { return UdalKavychki(list.Yacheika(row, col)); };
    r.Naim_SI = t(1);
    r.Tip_SI = t(2);
    r.Kod_SI = t(3);
    r.GosR = t(4);
    r.Mest_ust = t(5);
    r.Otvets = t(6);
    r.Sost_SI = t(7);
    r.ZAV_NOM = t(8);
    r.PASPORT = t(9);
    QString inv;
    DopolnNulyami(t(10), Kol_Inv, inv);
    r.INV_NOM = inv;
    r.NOMEN_NOM = t(11);
    r.Mest_Izg = t(12);
    r.DAT_IZG = Den(t(13));
    r.Nam_Parm = t(14);
    const double niz = StrVFloat(list.Yacheika(row, 15));
    const double verh = StrVFloat(list.Yacheika(row, 16));
    r.Ed_Izm = t(17);
    r.Klass = t(18);
    r.DAT_POV = Den(t(19));
    r.PERIOD = TselChislo(t(20));
    r.Mest_Pov = t(21);
    r.KodPov = t(22);
    r.VidPov = t(23);
    r.FIO_Pov = t(24);
    r.Zakl_Pov = t(25);
    r.N_PROTOKL = t(26);
    r.VidKleym = t(27);
    r.N_KLEYMA = t(28);
    r.Reserv1 = t(29);
    r.Reserv2 = t(30);
    r.Reserv3 = t(31);
    r.PRIM = t(32);

    // A measurement entry is made only if at least one of its five cells says something. A range
    // of 0 to 0 with no name, unit or class counts as nothing.
    if (!r.Nam_Parm.isEmpty() || !r.Ed_Izm.isEmpty() || !r.Klass.isEmpty() || niz != 0 || verh != 0) {
        AListIzmer iz;
        iz.NAME_NP = r.Nam_Parm;
        iz.N_PREDEL = niz;
        iz.V_PREDEL = verh;
        iz.NAME_EI = r.Ed_Izm;
        iz.NAME_KT = r.Klass;
        iz.Izm = true;
        r.Izmer.push_back(std::move(iz));
        r.N_predel = niz;
        r.V_predel = verh;
        r.Kol_Izmr = 1;
    }
    PometIzmPole(r, -1);
    r.ID_U = IDPolz;
    r.ID_M = IDMestaPolz;
    // Needs PERIOD and DAT_POV, so it has to follow the column reads.
    r.DatSl_Pov = SledDataPovDen(r.PERIOD, r.DAT_POV);
    r.ZagrPol = true;
}

int ImportExcelStroki(const ListExcel &list)
{
    int n = 0;
    int row = 2;
    do {
        auto r = std::make_unique<AListSI>();
        ZapolnSIizStroki(*r, list, row);
        SpisSI.push_back(std::move(r));
        ++n;
        ObnovStatus();
        ++row;
    } while (row <= kMaxStrokExcel && !UdalKavychki(list.Yacheika(row, 1)).isEmpty());
    return n;
}

void M_ImportExcelClick(TAForm1 *w)
{
    if (!w || RolPolz != 4 || !(PravaPolz & 1) || !ZapuskGotov)
        return;
    w->VklTaimery(false);
    // Turns the timers back on at every return below, including a cancelled dialog or a failed
    // read.
    struct Taimery {
        TAForm1 *w;
        ~Taimery() { w->VklTaimery(true); }
    } taimery{w};

    platform::OpenFileRequest req;
    req.caption = TekstYaz(429);
    req.filter = QStringLiteral("Excel (*.xls)");
    req.folder = PutDan;
    QString put;
    if (!platform::askOpenFile(req, &put) || put.isEmpty())
        return;
    PutDan = QFileInfo(put).absolutePath();
    {
        // Tries the file in its own scope, so it is closed again before ChitatListExcel reads it.
        // If it can't be opened, the command ends without a message.
        QFile f(put);
        if (!f.open(QIODevice::ReadOnly))
            return;
    }
    ListExcel list;
    QString oshibka;
    if (!ChitatListExcel(put, list, oshibka)) {
        Okno_mbOk(oshibka, true);
        return;
    }
    ImportExcelStroki(list);

    ZapolnSpisok1(false);
    if (w->PageControl)
        w->PageControl->setCurrentIndex(0);
    ObnovStatus();
    Izmeneno();
    // The index comes from SpisSI1, so ZapolnSpisok1 has to run first.
    VibrStroku(int(SpisSI1.size()) - 1, 1, false);
    Okno_mbOk(TekstYaz(430), true);
}

void PodklyuchitImportExcel(TAForm1 *w)
{
    if (QAction *a = w->punkt(QStringLiteral("M_ImportExcel")))
        QObject::connect(a, &QAction::triggered, w, [w] { M_ImportExcelClick(w); });
}
