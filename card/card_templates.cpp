// Name templates (network mode): each distinct combination of name, type, code,
// registry, category, kind of measurement, maker and period offered in Combo_Nam.
#include "card/card_form.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/messages.h"
#include "core/records.h"

#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVariant>

namespace {
QString NazvSpr(QSqlDatabase db, int id)
{
    if (id <= 0)
        return QString();
    return ZnachenieZaprosa(db, QStringLiteral("select NAME from SPR where ID=:f0"), {id}).toString().trimmed();
}
} // namespace

void TAForm2::shablonyImen()
{
    OchistSpisok(SpisNTK);
    QComboBox *nam = kombo(QStringLiteral("Combo_Nam"));
    QSignalBlocker b(nam);
    // Built apart and put in together: the combo and SpisNTK stay item for item.
    Spisok<TInDat> shablony;
    QStringList teksty;
    QString tekstZapisi;
    try {
        QSqlDatabase db = Soedinenie1();
        // A missing id reads as 0, in the list and in the look-up of its instruments alike.
        QSqlQuery q = VypolnitZapros(
            db, QStringLiteral("select distinct SI.ID_NS, SPR.NAME, coalesce(SI.ID_TS,0), coalesce(SI.ID_KS,0), "
                               "coalesce(SI.ID_GR,0), coalesce(SI.ID_KTS,0), coalesce(SI.ID_VI,0), "
                               "coalesce(SI.ID_M_IZG,0), coalesce(SI.PERIOD,0) from SI left join SPR on "
                               "SPR.ID=SI.ID_NS where SPR.TIP=0"));
        while (q.next()) {
            auto t = std::make_unique<TInDat>();
            const int kol[8] = {0, 2, 3, 4, 5, 6, 7, 8};
            for (int i = 0; i < 8; ++i)
                t->idNTK[i] = q.value(kol[i]).toInt();
            t->NAME = q.value(1).toString().trimmed();
            shablony.push_back(std::move(t));
        }
        q = QSqlQuery();
        for (auto &t : shablony) {
            QString tekst = t->NAME;
            for (int i : {1, 2, 3}) {
                const QString n = NazvSpr(db, t->idNTK[i]);
                if (!n.isEmpty())
                    tekst += QStringLiteral(" - ") + n;
            }
            if (t->idNTK[7] > 0)
                tekst += QStringLiteral(" - ") + QString::number(t->idNTK[7]);
            const QString izg = NazvSpr(db, t->idNTK[6]);
            if (!izg.isEmpty())
                tekst += QStringLiteral(" - ") + izg;
            QVariantList p;
            for (int i = 0; i < 8; ++i)
                p << t->idNTK[i];
            QSqlQuery q2 = VypolnitZapros(
                db, QStringLiteral("select ID_SI from SI where ID_NS=:f0 and coalesce(ID_TS,0)=:f1 and "
                                   "coalesce(ID_KS,0)=:f2 and coalesce(ID_GR,0)=:f3 and coalesce(ID_KTS,0)=:f4 and "
                                   "coalesce(ID_VI,0)=:f5 and coalesce(ID_M_IZG,0)=:f6 and coalesce(PERIOD,0)=:f7"),
                p);
            while (q2.next()) {
                t->ID = q2.value(0).toInt();
                if (RabZapSI && t->ID == RabZapSI->ID_SI && t->ID > 0)
                    tekstZapisi = tekst;
            }
            teksty << tekst;
        }
    } catch (const std::exception &e) {
        Okno_mbOk(QString::fromUtf8(e.what()), true);
        return;
    }
    nam->addItems(teksty);
    nam->setCurrentIndex(-1);
    nam->setEditText(tekstZapisi);
    SpisNTK = std::move(shablony);
}

void TAForm2::Combo_NamChange()
{
    QComboBox *nam = kombo(QStringLiteral("Combo_Nam"));
    const int i = nam->currentIndex();
    if (!IzmenNTK_SIA || !KartGotova || RezhimBD != 2 || i < 0 || i >= int(SpisNTK.size()))
        return;
    const TInDat &t = *SpisNTK[i];

    // The template's rows belong to another instrument: they become new rows of
    // this one. Everything is read first; a failed read changes nothing.
    std::vector<AListIzmer> izmer;
    std::vector<AListMetl> metl;
    QString izgotov;
    const int idSI = RabZapSI->ID_SI;
    try {
        QSqlDatabase db = Soedinenie1();
        izgotov = NazvSpr(db, t.idNTK[6]);
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select ID_IS, POZ, ID_NP, N_PREDEL, V_PREDEL, ID_EI, "
                                                        "ID_KT from IZMEREN where ID_SI=:f0 order by POZ"),
                                     {t.ID});
        while (q.next()) {
            AListIzmer z;
            z.ID_IS = 0;
            z.POZ = q.value(1).toInt();
            z.ID_NP = q.value(2).toInt();
            z.N_PREDEL = q.value(3).toDouble();
            z.V_PREDEL = q.value(4).toDouble();
            z.ID_EI = q.value(5).toInt();
            z.ID_KT = q.value(6).toInt();
            z.ID_SI = idSI;
            z.Izm = true;
            izmer.push_back(z);
        }
        q = VypolnitZapros(db, QStringLiteral("select ID_MT, ID_MI, GRAM from METAL where ID_SI=:f0"), {t.ID});
        while (q.next()) {
            AListMetl m;
            m.ID_MT = 0;
            m.ID_MI = q.value(1).toInt();
            m.GRAM = q.value(2).toDouble();
            m.ID_SI = idSI;
            m.Izm = true;
            metl.push_back(m);
        }
    } catch (const std::exception &e) {
        Okno_mbOk(QString::fromUtf8(e.what()), true);
        return;
    }
    for (AListIzmer &z : izmer) {
        if (z.ID_NP > 0)
            z.NAME_NP = NaitiNazvSpr(11, z.ID_NP);
        if (z.ID_EI > 0)
            z.NAME_EI = NaitiNazvSpr(12, z.ID_EI);
        if (z.ID_KT > 0)
            z.NAME_KT = NaitiNazvSpr(13, z.ID_KT);
    }
    for (AListMetl &m : metl)
        m.NAME = NaitiNazvSpr(14, m.ID_MI);

    auto k = [this](const char *n, const QString &s) { kombo(QString::fromLatin1(n))->setEditText(s); };
    k("Combo_Tip", NaitiNazvSpr(1, t.idNTK[1]));
    k("Combo_Kod", NaitiNazvSpr(2, t.idNTK[2]));
    k("Combo_GosR", NaitiNazvSpr(3, t.idNTK[3]));
    k("Combo_Katg", NaitiNazvSpr(4, t.idNTK[4]));
    k("Combo_Vid_Izm", NaitiNazvSpr(5, t.idNTK[5]));
    k("Combo_Per", QString::number(t.idNTK[7]));
    k("Combo_Izgotov", izgotov);
    RabZapSI->Izmer = std::move(izmer);
    RabZapSI->Metl = std::move(metl);
    obnovitSpiskiDetalei();
    ListView_Izmer->viewport()->update();
    ListView_Metl->viewport()->update();
}
