// The card in each built-in language: every caption passes its length check and
// shows that language's text.
#include "support_card.h"

#include "card/card_form.h"
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Opens the card once for each built-in language table and compares a few captions with the
// strings of that table. The table and the field names are installed before the card opens,
// because it takes its captions while being built.
class TestCardLanguage : public QObject {
    Q_OBJECT
private slots:
    void captionsInEachLanguage_data()
    {
        QTest::addColumn<int>("nom");
        QTest::newRow("Russian") << 0;
        QTest::newRow("Ukrainian") << 1;
        QTest::newRow("Uzbek") << 2;
        QTest::newRow("Belarusian") << 3;
    }
    void captionsInEachLanguage()
    {
        QFETCH(int, nom);
        KartaStend st;
        const QStringList t = VstroennayaTablica(nom);
        // Checked first, since the fixed indexes below would otherwise run past a short table.
        QCOMPARE(t.size(), kStrokYazyka);
        UstTablicu(t);
        UstNazvPolei();
        ZagolovokProg = t.at(390);
        RolPolz = 4;
        PrekSIHozn = 1;   // the owner tab too
        Zvezda = 1;
        // The checks sit in a callback that might never run; this flag makes such a silent pass
        // fail.
        bool otkryta = false;
        Otkryt(0, [&](TAForm2 *f) {
            otkryta = true;
            QVERIFY(f->KartGotova);
            QCOMPARE(f->windowTitle(), t.at(455));
            // With Zvezda set, the name's caption carries a star after the table text.
            QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Label_Nam"))->text(), t.at(72) + QStringLiteral(" *"));
            QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Label_Sl_Prov1"))->text(), t.at(98));
            QCOMPARE(f->Primenit->text(), t.at(121));
            QVERIFY(f->PageControl->tabText(f->PageControl->indexOf(f->TabSheet_Osn)).contains(t.at(65)));
        });
        QVERIFY(otkryta);
        // Prints the messages before the check, so a failure names the captions concerned.
        for (const auto &o : st.okna)
            qWarning() << o.text;
        QVERIFY(st.okna.empty());   // no caption failed its check
    }
};

QTEST_MAIN(TestCardLanguage)
#include "test_card_language.moc"
