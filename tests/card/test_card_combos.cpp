// The card's combos filled by the background threads: what arrives where, what is
// kept, and a close in the middle of a fill.
#include "support_card.h"

#include "card/card_form.h"
#include "card/card_pending.h"
#include "core/admin_params.h"
#include "core/card_link.h"
#include "core/app_state.h"
#include "core/combo_threads.h"
#include "core/field_dictionary.h"
#include "core/settings.h"

#include <QComboBox>
#include <QPushButton>
#include <QThread>
#include <QtTest>

namespace {
QStringList Punkty(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// A small reference list: states, places, categories with codes, a name.
void Spravochnik()
{
    DobavitSpr(0, 1, 0, QStringLiteral("Манометр"));
    DobavitSpr(4, 2, 10, QStringLiteral("Рабочие"));
    DobavitSpr(4, 3, 2, QStringLiteral("Эталоны"));
    DobavitSpr(7, 4, 0, QStringLiteral("Цех 1"));
    DobavitSpr(9, 5, 0, QStringLiteral("В работе"));
    DobavitSpr(9, 6, 0, QStringLiteral("В ремонте"));
    DobavitSpr(9, 7, 0, QStringLiteral("Списан"));
}
} // namespace

class TestCardCombos : public QObject {
    Q_OBJECT
private slots:
    void novayaKartaZapolnyaetsya();
    void tekstZapisiOstaetsya();
    void odinKomboTolkoPustoi();
    void vladelcy();
    void zakrytieVoVremyaZapolneniya();
};

void TestCardCombos::novayaKartaZapolnyaetsya()
{
    KartaStend st;
    RolPolz = 4;
    Zapoln_Var = 1;
    Intelekt = 0;
    Spravochnik();
    Otkryt(0, [](TAForm2 *f) {
        QVERIFY(!f->Button_Zapoln_Combo->isVisible());   // the fill runs already
        QComboBox *sost = f->kombo(QStringLiteral("Combo_Sost"));
        QTRY_COMPARE(Punkty(sost), (QStringList{"В работе", "В ремонте", "Списан"}));
        QTRY_COMPARE(Punkty(f->kombo(QStringLiteral("Combo_Nam"))), QStringList{"Манометр"});
        QTRY_COMPARE(Punkty(f->kombo(QStringLiteral("Combo_Mest"))), QStringList{"Цех 1"});
        // A code/name pair arrives together: codes as numbers, names in list order.
        QTRY_COMPARE(Punkty(f->kombo(QStringLiteral("Combo_KatgC"))), (QStringList{"2", "10"}));
        QCOMPARE(Punkty(f->kombo(QStringLiteral("Combo_Katg"))), (QStringList{"Рабочие", "Эталоны"}));
        // A kind without entries leaves its combo empty; nothing is picked for the user.
        QCOMPARE(f->kombo(QStringLiteral("Combo_Zakl"))->count(), 0);
        QCOMPARE(sost->currentText(), QString());
        QCOMPARE(sost->currentIndex(), -1);
        // Picking the first item is a change the handlers see.
        sost->setCurrentIndex(0);
        QCOMPARE(sost->currentText(), QStringLiteral("В работе"));
    });
}

void TestCardCombos::tekstZapisiOstaetsya()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    Zapoln_Var = 1;
    Spravochnik();
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("Манометр"), 10, 5);
    a->Sost_SI = QStringLiteral("В ремонте");
    a->Kat_SI = QStringLiteral("Эталоны");
    a->Mest_ust = QStringLiteral("Цех 9");   // not in the list
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    Otkryt(1, [](TAForm2 *f) {
        QComboBox *sost = f->kombo(QStringLiteral("Combo_Sost"));
        QTRY_COMPARE(sost->count(), 3);
        QTRY_COMPARE(f->kombo(QStringLiteral("Combo_Katg"))->count(), 2);
        QTRY_COMPARE(f->kombo(QStringLiteral("Combo_Mest"))->count(), 1);
        // The fill empties and fills the lists; the loaded values stay.
        QCOMPARE(sost->currentText(), QStringLiteral("В ремонте"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Katg"))->currentText(), QStringLiteral("Эталоны"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_KatgC"))->currentText(), QStringLiteral("2"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Mest"))->currentText(), QStringLiteral("Цех 9"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Nam"))->currentText(), QStringLiteral("Манометр"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI[0]->Sost_SI, QStringLiteral("В ремонте"));
    QCOMPARE(SpisSI[0]->Mest_ust, QStringLiteral("Цех 9"));
    QVERIFY(!SpisSI[0]->Izm);   // nothing was changed by the fill
}

void TestCardCombos::odinKomboTolkoPustoi()
{
    KartaStend st;
    RolPolz = 4;
    Zapoln_Var = 0;
    Spravochnik();
    Otkryt(0, [](TAForm2 *f) {
        QComboBox *sost = f->kombo(QStringLiteral("Combo_Sost"));
        QComboBox *mest = f->kombo(QStringLiteral("Combo_Mest"));
        QCOMPARE(sost->count(), 0);   // no fill at opening without the setting
        mest->addItem(QStringLiteral("своё"));
        ZapuskZagrCombo(f, 11);   // Combo_Sost
        ZapuskZagrCombo(f, 9);    // Combo_Mest
        ZapuskZagrCombo(f, 11);   // a repeat while it runs is not started
        QVERIFY(f->PotokZagrCombo1.size() <= 2);
        QTRY_COMPARE(sost->count(), 3);
        QTest::qWait(50);
        QCOMPARE(Punkty(mest), QStringList{"своё"});   // already filled: never refilled
        // A pair whose name side has items is left alone too.
        QComboBox *katg = f->kombo(QStringLiteral("Combo_Katg"));
        katg->addItem(QStringLiteral("x"));
        ZapuskZagrCombo(f, 6);
        QTest::qWait(50);
        QCOMPARE(f->kombo(QStringLiteral("Combo_KatgC"))->count(), 0);
        // A field not in use is not filled.
        PoleDan(10)->Upr_Dan = 0;
        sost->clear();
        ZapuskZagrCombo(f, 11);
        QTest::qWait(50);
        QCOMPARE(sost->count(), 0);
    });
}

void TestCardCombos::vladelcy()
{
    KartaStend st;
    RolPolz = 4;
    PrekSIHozn = 1;
    Zapoln_Var = 0;
    for (const char *n : {"Альфа", "Бета"}) {
        auto h = std::make_unique<AListHozn>();
        h->KratNn = QString::fromUtf8(n);
        SpisHozn.push_back(std::move(h));
    }
    Otkryt(0, [](TAForm2 *f) {
        QCOMPARE(f->TablCombo[33], f->Combo_KratNn);
        QTRY_COMPARE(Punkty(f->Combo_KratNn), (QStringList{"Альфа", "Бета"}));
        QCOMPARE(f->Combo_KratNn->currentText(), QString());
    });
    // Edit mode of an editor: the owner is shown but the list is not filled.
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 10, 5);
    a->NmHoz = QStringLiteral("Бета");
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    Otkryt(1, [](TAForm2 *f) {
        QVERIFY(f->PotokZagrComboV.isNull());
        QCOMPARE(f->Combo_KratNn->currentText(), QStringLiteral("Бета"));
        QTest::qWait(50);
        QCOMPARE(f->Combo_KratNn->count(), 0);
    });
}

void TestCardCombos::zakrytieVoVremyaZapolneniya()
{
    KartaStend st;
    RolPolz = 4;
    Zapoln_Var = 1;
    PrekSIHozn = 1;
    // Enough entries that the fill is still running when the card closes.
    SpisSpr.reserve(400000);
    for (int i = 0; i < 400000; ++i)
        DobavitSpr(i % 26, i + 1, i, QStringLiteral("Запись %1").arg(i));
    for (int i = 0; i < 1000; ++i) {
        auto h = std::make_unique<AListHozn>();
        h->KratNn = QStringLiteral("Владелец %1").arg(i);
        SpisHozn.push_back(std::move(h));
    }
    QPointer<QThread> vse, vladelcy;
    bool shlo = false;
    Otkryt(0, [&](TAForm2 *f) {
        vse = f->PotokZagrCombo;
        vladelcy = f->PotokZagrComboV;
        QVERIFY(vse);
        QVERIFY(vladelcy);
        ZapuskZagrCombo(f, 11);
        shlo = !vse->isFinished();
        f->close();
        QVERIFY(f->PotokZagrCombo.isNull());
        QVERIFY(f->PotokZagrCombo1.empty());
        QVERIFY(f->PotokZagrComboV.isNull());
    });
    // On a loaded machine the fill may already be done; the freeing below must hold either way.
    if (!shlo)
        qInfo("the fill had finished before the close");
    // Every thread was awaited and freed by the close.
    QVERIFY(vse.isNull());
    QVERIFY(vladelcy.isNull());
    QVERIFY(StopZagrCombo);
    QVERIFY(StopZagrComboV);
    // Lists still queued for the closed card are dropped with it.
    QTest::qWait(20);
    QVERIFY(AForm2() == nullptr);
}

QTEST_MAIN(TestCardCombos)
#include "test_card_combos.moc"
