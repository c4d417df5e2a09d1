// The code a reference entry takes from a code typed beside its name, locally.
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/ref_codes.h"

#include <QtTest>

class TestRefCodes : public QObject {
    Q_OBJECT
private slots:
    void pravilo_data()
    {
        QTest::addColumn<int>("nom");
        QTest::addColumn<int>("kod");
        QTest::addColumn<int>("itog");
        QTest::newRow("nothing typed") << 5 << 0 << int(KodSpr::Ostavit);
        QTest::newRow("same code") << 5 << 5 << int(KodSpr::Ostavit);
        QTest::newRow("entry without a code") << 0 << 7 << int(KodSpr::Prisvoit);
        QTest::newRow("another code") << 5 << 7 << int(KodSpr::Konflikt);
    }
    void pravilo()
    {
        QFETCH(int, nom);
        QFETCH(int, kod);
        QFETCH(int, itog);
        QCOMPARE(int(PraviloKodaSpr(nom, kod)), itog);
    }
    void kodIzTeksta()
    {
        QCOMPARE(KodSprIzTeksta(QStringLiteral(" 12 ")), 12);
        QCOMPARE(KodSprIzTeksta(QStringLiteral("-5")), 0);
        QCOMPARE(KodSprIzTeksta(QStringLiteral("1,5")), 0);
        QCOMPARE(KodSprIzTeksta(QString()), 0);
    }
    void lokalnyiPoisk()
    {
        SbrosSostoyaniya();
        ZapolnPolya();
        RezhimBD = 0;
        auto e = std::make_unique<AListSpr>();
        e->ID = 4;
        e->tip = 4;
        e->NAME = QStringLiteral("Эталон");
        SpisSpr.push_back(std::move(e));
        PoslIDSpr = 4;
        // Found by name without a code: it takes the typed one; another one later does not.
        QCOMPARE(NaitiVSpr(4, QStringLiteral("3"), QStringLiteral("Эталон")), 4);
        QCOMPARE(SpisSpr[0]->NOM, 3);
        QCOMPARE(NaitiVSpr(4, QStringLiteral("8"), QStringLiteral("Эталон")), 4);
        QCOMPARE(SpisSpr[0]->NOM, 3);
        // A new name is created with its code.
        const int id = NaitiVSpr(4, QStringLiteral("9"), QStringLiteral("Рабочее"));
        QVERIFY(id > 4);
        QCOMPARE(NaitiSprPoImeni(4, QStringLiteral("Рабочее"))->NOM, 9);
    }
};

QTEST_GUILESS_MAIN(TestRefCodes)
#include "test_ref_codes.moc"
