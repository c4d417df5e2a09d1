/*
 * Fills the global lists and options of network mode (RezhimBD equal to 2) from the first
 * connection; in another mode the loaders return at once. SpisDan has to be filled beforehand:
 * ZagrUprAdm writes Upr_Dan into its entries and ZagrSpr takes from them the kinds to read. Report
 * templates are not read here but requested through an installed callback. Nothing is caught, so a
 * database error reaches the caller and leaves what was loaded up to then.
 */
#include "core/db/loading.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/settings.h"
#include "core/ui_hooks.h"

namespace {

// Empty until UstZagrShablAdm installs a function; ZagrUprAdm then leaves the templates out.
ZagrShablAdmFn g_zagrShabl;

QString tekst(const QSqlRecord &r, const char *name)
{
    return r.value(QLatin1String(name)).toString();
}

int chislo(const QSqlRecord &r, const char *name)
{
    return r.value(QLatin1String(name)).toInt();
}

void gaugeStart(int n) { GaugeStart(n); }
void gaugeShag() { GaugeShag(); }
void gaugeStop() { GaugeStop(); }

}  // namespace

void UstZagrShablAdm(ZagrShablAdmFn fn) { g_zagrShabl = std::move(fn); }

bool EstZagrShablAdm() { return bool(g_zagrShabl); }

int SravNazv(const AListSpr &a, const AListSpr &b)
{
    // Names that differ only in case compare as 0, while "b" against "A" gives a positive result
    // because "B" follows "A".
    return a.NAME.toUpper().compare(b.NAME.toUpper(), Qt::CaseSensitive);
}

// Fields are found by column name, so the order of columns does not matter. A null text becomes an
// empty string and a null number becomes 0.
void KopirHozn(AListHozn &h, const QSqlRecord &r)
{
    h.ID_H = chislo(r, "ID_H");
    h.Lico = uint8_t(chislo(r, "LICO"));
    h.KratNn = tekst(r, "KRATNN");
    // Both HOZN and MESTA have an ID_M; a lookup by name takes the first, so HOZN.* has to stay
    // ahead of MESTA.* in the select.
    h.ID_M = chislo(r, "ID_M");
    h.PolnNn = tekst(r, "NAZVA");
    h.DolzRuk = tekst(r, "DOL_RUKVD");
    h.FIORuk = tekst(r, "FIO_RUKVD");
    h.FIORukKr = tekst(r, "FIO_RUKVDKR");
    h.DolzKL = tekst(r, "DOLZKL");
    h.FIOKL = tekst(r, "FIOKL");
    h.FIOKLKr = tekst(r, "FIOKLKR");
    h.Adres = tekst(r, "ADRESS");
    h.Tel = tekst(r, "TEL");
    h.Fax = tekst(r, "FAX");
    h.Email = tekst(r, "EMAIL");
    h.Bank = tekst(r, "BANK");
    h.AdrBank = tekst(r, "ADRBANK");
    h.Scet = tekst(r, "SCHET");
    h.KScet = tekst(r, "KSCHET");
    h.MFO = tekst(r, "MFO");
    h.INN = tekst(r, "INN");
    h.KPP = tekst(r, "KPP");
    h.BIK = tekst(r, "BIK");
    h.OKVED = tekst(r, "OKVED");
    h.SvidReg = tekst(r, "SVID_REG");
    h.Prim = tekst(r, "PRIM");
    h.Izm = false;
}

void ZagrSpr()
{
    if (RezhimBD != 2)
        return;
    // Emptied before the count, so that an empty SPR table leaves an empty list rather than the
    // previous entries.
    OchistSpisok(SpisSpr);
    QSqlDatabase db = Soedinenie1();
    // Counts the whole table, while the loop reads only the kinds found in SpisDan and perhaps
    // only the user's own entries, so the gauge may stop short of its end.
    const int kol = ZnachenieZaprosa(db, QStringLiteral("select count(ID) as KOLSPR from SPR")).toInt();
    if (kol == 0)
        return;
    gaugeStart(kol);
    for (const auto &d : SpisDan) {
        // Empty slots and entries with a negative TIP_SPR have no kind to query.
        if (!d || d->TIP_SPR < 0)
            continue;
        QString sql = QStringLiteral("select ID, NAME, CVET, POKAZ, NOM from SPR where TIP=:f0");
        QVariantList p{d->TIP_SPR};
        // The condition and its value are added together to keep placeholders and parameters in
        // step: kind 4 for user 7 binds {4, 7}.
        if (TolkoSvoiSpr && d->SvoiSpr) {
            sql += QStringLiteral(" and ID_COMP=:f1");
            p << IDPolz;
        }
        sql += QStringLiteral(" order by NAME");
        QSqlQuery q = VypolnitZapros(db, sql, p);
        while (q.next()) {
            auto s = std::make_unique<AListSpr>();
            s->ID = q.value(0).toInt();
            s->tip = uint8_t(d->TIP_SPR);
            s->NAME = q.value(1).toString();
            s->Cvet = uint32_t(q.value(2).toInt());
            s->Pokaz = q.value(3).toInt() != 0;
            s->NOM = q.value(4).toInt();
            s->PREDEL = 0;
            SpisSpr.push_back(std::move(s));
            gaugeShag();
        }
    }
    gaugeStop();
}

void ZagrHozn()
{
    if (RezhimBD != 2)
        return;
    OchistSpisok(SpisHozn);
    // Tested after the clearing, so switching the option off also removes owners loaded earlier.
    if (!PrekSIHozn)
        return;
    QSqlDatabase db = Soedinenie1();
    const int kol = ZnachenieZaprosa(db, QStringLiteral("select count(ID_H) as KOLHOZN from HOZN")).toInt();
    if (kol <= 0)
        return;
    gaugeStart(kol);
    // The left join keeps owners without a MESTA row; their requisites come out empty.
    QSqlQuery q = VypolnitZapros(db, QStringLiteral("select HOZN.*, MESTA.* from HOZN left join MESTA "
                                                    "on HOZN.ID_M=MESTA.ID_M order by HOZN.KRATNN"));
    while (q.next()) {
        auto h = std::make_unique<AListHozn>();
        KopirHozn(*h, q.record());
        SpisHozn.push_back(std::move(h));
        gaugeShag();
    }
    gaugeStop();
}

void ZagrUprAdm()
{
    if (RezhimBD != 2)
        return;
    QSqlDatabase db = Soedinenie1();
    {
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select NEVOST, MAXFLPR, BVAR from UPR_ADM where ID=3"));
        // Without row 3 the options keep the values they had.
        if (q.next()) {
            KolDnNeVostA = uint8_t(q.value(0).toInt());
            MaxFileDokA = q.value(1).toInt();
            const int b = q.value(2).toInt();
            // Takes bit n of BVAR as 0 or 1. For example, 37 is 32+4+1, which turns on bits 0, 2
            // and 5: IspParolA, RazExprtSpisA and IspSpisA. The value saved by SohrUprAdm has to
            // use the same bit positions.
            auto bit = [b](int n) -> uint8_t { return (b >> n) & 1; };
            // Bit 0, the password for all programs, is taken over like the others.
            IspParolA = bit(0);
            IspKolDnNeVostA = bit(1);
            RazExprtSpisA = bit(2);
            RazExprtKartA = bit(3);
            RazExprtGrafA = bit(4);
            IspSpisA = bit(5);
            IspKartA = bit(6);
            IspGrafA = bit(7);
            IspGrafTOA = bit(8);
            IzmenNTK_SIA = bit(9);
            ZaprDopSprA = bit(10);
            KromeNA = bit(11);
            AutoZagrA = bit(12);
            RazDanHoznA = bit(13);
            RazExprtGrafTOA = bit(14);
        }
    }
    // The administrator's number of days replaces DniOtkat only when its option is on.
    if (IspKolDnNeVostA)
        DniOtkat = KolDnNeVostA;
    {
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select * from UPR_DAN order by ID"));
        while (q.next()) {
            const int id = q.value(QStringLiteral("ID")).toInt();
            // The row's ID serves as an index into SpisDan, so rows outside the list or pointing
            // at an empty slot are ignored.
            if (id >= 0 && id < int(SpisDan.size()) && SpisDan[size_t(id)])
                SpisDan[size_t(id)]->Upr_Dan = uint8_t(q.value(QStringLiteral("PR")).toInt());
        }
    }
    const double stamp =
        ZnachenieZaprosa(db, QStringLiteral("select DAT_IZM from USERS where ID_U=3")).toDouble();
    if (!g_zagrShabl)
        return;
    // Copies the flags at this point, so it has to stay below the decoding of BVAR.
    const std::pair<const char *, uint8_t> shabl[] = {
        {"SPIS", IspSpisA}, {"KART", IspKartA}, {"GRAF", IspGrafA}, {"GRAFTO", IspGrafTOA}};
    for (const auto &[name, isp] : shabl)
        if (isp)
            g_zagrShabl(QString::fromLatin1(name), stamp, 3);
}

void ZagrSprVse()
{
    if (RezhimBD != 2)
        return;
    ZagrUprAdm();
    ZagrSpr();
    ZagrHozn();
}
