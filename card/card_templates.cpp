// Name templates (network mode): each distinct combination of name, type, code,
// registry, category, kind of measurement, maker and period offered in Combo_Nam.
#include "card/card_form.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/templates_db.h"
#include "core/messages.h"
#include "core/records.h"

#include <QComboBox>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QVariant>

void TAForm2::shablonyImen()
{
    OchistSpisok(SpisNTK);
    QComboBox *nam = kombo(QStringLiteral("Combo_Nam"));
    QSignalBlocker b(nam);
    // Built apart and put in together: the combo and SpisNTK stay item for item.
    Spisok<TInDat> shablony;
    QStringList teksty;
    QString tekstZapisi;
    int nom = -1;
    if (QString prichina;
        !ChitatShablonyImen(Soedinenie1(), shablony, teksty, RabZapSI ? RabZapSI->ID_SI : 0, &nom, &prichina)) {
        Okno_mbOk(prichina, true);
        return;
    }
    if (nom >= 0)
        tekstZapisi = teksty.at(nom);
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
    QSqlDatabase db = Soedinenie1();
    if (QString prichina; !NazvSprBD(db, t.idNTK[6], izgotov, &prichina)
                          || !ChitatStrokiShablona(db, t.ID, idSI, izmer, metl, &prichina)) {
        Okno_mbOk(prichina, true);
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
