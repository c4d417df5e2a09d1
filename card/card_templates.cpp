// Name templates (network mode): each distinct combination of name, type, code,
// registry, category, kind of measurement, maker and period offered in Combo_Nam.
#include "card/card_form.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/records.h"

#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVariant>

namespace {
QSqlDatabase Osnovnaya() { return QSqlDatabase::database(QStringLiteral("FDConnection1"), false); }

QString NazvSpr(QSqlQuery &q, int id)
{
    q.prepare(QStringLiteral("select NAME from SPR where ID=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (q.exec() && q.next())
        return q.value(0).toString().trimmed();
    return QString();
}
} // namespace

void TAForm2::shablonyImen()
{
    OchistSpisok(SpisNTK);
    QComboBox *nam = kombo(QStringLiteral("Combo_Nam"));
    QSqlDatabase db = Osnovnaya();
    if (!db.isOpen())
        return;
    QSqlQuery q(db), q2(db);
    if (!q.exec(QStringLiteral("select distinct SI.ID_NS, SPR.NAME, SI.ID_TS, SI.ID_KS, SI.ID_GR, SI.ID_KTS, "
                               "SI.ID_VI, SI.ID_M_IZG, SI.PERIOD from SI left join SPR on SPR.ID=SI.ID_NS "
                               "where SPR.TIP=0")))
        return;
    while (q.next()) {
        auto t = std::make_unique<TInDat>();
        const int kol[8] = {0, 2, 3, 4, 5, 6, 7, 8};
        for (int i = 0; i < 8; ++i)
            t->idNTK[i] = q.value(kol[i]).toInt();
        t->NAME = q.value(1).toString().trimmed();
        QString tekst = t->NAME;
        for (int i : {1, 2, 3}) {
            const QString n = NazvSpr(q2, t->idNTK[i]);
            if (!n.isEmpty())
                tekst += QStringLiteral(" - ") + n;
        }
        if (t->idNTK[7] > 0)
            tekst += QStringLiteral(" - ") + QString::number(t->idNTK[7]);
        const QString izg = NazvSpr(q2, t->idNTK[6]);
        if (!izg.isEmpty())
            tekst += QStringLiteral(" - ") + izg;
        {
            QSignalBlocker b(nam);
            nam->addItem(tekst);
        }
        q2.prepare(QStringLiteral("select ID_SI from SI where ID_NS=:a and ID_TS=:b and ID_KS=:c and ID_GR=:d "
                                  "and ID_KTS=:e and ID_VI=:f and ID_M_IZG=:g and PERIOD=:h"));
        const char *imena[8] = {":a", ":b", ":c", ":d", ":e", ":f", ":g", ":h"};
        for (int i = 0; i < 8; ++i)
            q2.bindValue(QString::fromLatin1(imena[i]), t->idNTK[i]);
        if (q2.exec())
            while (q2.next()) {
                t->ID = q2.value(0).toInt();
                if (RabZapSI && t->ID == RabZapSI->ID_SI) {
                    QSignalBlocker b(nam);
                    nam->setEditText(tekst);
                }
            }
        SpisNTK.push_back(std::move(t));
    }
}

void TAForm2::Combo_NamChange()
{
    QComboBox *nam = kombo(QStringLiteral("Combo_Nam"));
    const int i = nam->currentIndex();
    if (!IzmenNTK_SIA || !KartGotova || RezhimBD != 2 || i < 0 || i >= int(SpisNTK.size()))
        return;
    const TInDat &t = *SpisNTK[i];
    auto k = [this](const char *n, const QString &s) { kombo(QString::fromLatin1(n))->setEditText(s); };
    k("Combo_Tip", NaitiNazvSpr(1, t.idNTK[1]));
    k("Combo_Kod", NaitiNazvSpr(2, t.idNTK[2]));
    k("Combo_GosR", NaitiNazvSpr(3, t.idNTK[3]));
    k("Combo_Katg", NaitiNazvSpr(4, t.idNTK[4]));
    k("Combo_Vid_Izm", NaitiNazvSpr(5, t.idNTK[5]));
    k("Combo_Per", QString::number(t.idNTK[7]));
    QSqlDatabase db = Osnovnaya();
    QSqlQuery q(db);
    k("Combo_Izgotov", NazvSpr(q, t.idNTK[6]));

    // The template's rows belong to another instrument: they become new rows of
    // this one, and replace the current ones only when both reads succeeded.
    std::vector<AListIzmer> izmer;
    std::vector<AListMetl> metl;
    q.prepare(QStringLiteral("select ID_IS, POZ, ID_NP, N_PREDEL, V_PREDEL, ID_EI, ID_KT from IZMEREN "
                             "where ID_SI=:id order by POZ"));
    q.bindValue(QStringLiteral(":id"), t.ID);
    if (!q.exec())
        return;
    const int idSI = RabZapSI->ID_SI;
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
        if (z.ID_NP > 0) z.NAME_NP = NaitiNazvSpr(11, z.ID_NP);
        if (z.ID_EI > 0) z.NAME_EI = NaitiNazvSpr(12, z.ID_EI);
        if (z.ID_KT > 0) z.NAME_KT = NaitiNazvSpr(13, z.ID_KT);
        izmer.push_back(z);
    }
    q.prepare(QStringLiteral("select ID_MT, ID_MI, GRAM from METAL where ID_SI=:id"));
    q.bindValue(QStringLiteral(":id"), t.ID);
    if (!q.exec())
        return;
    while (q.next()) {
        AListMetl m;
        m.ID_MT = 0;
        m.ID_MI = q.value(1).toInt();
        m.GRAM = q.value(2).toDouble();
        m.ID_SI = idSI;
        m.Izm = true;
        m.NAME = NaitiNazvSpr(14, m.ID_MI);
        metl.push_back(m);
    }
    RabZapSI->Izmer = std::move(izmer);
    RabZapSI->Metl = std::move(metl);
    obnovitSpiskiDetalei();
    ListView_Izmer->viewport()->update();
    ListView_Metl->viewport()->update();
}
