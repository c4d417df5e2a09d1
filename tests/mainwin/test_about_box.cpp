// The about box's texts and links, and the splash window's progress.
#include "core/language.h"
#include "core/settings.h"
#include "mainwin/about_box.h"
#include "mainwin/report_variables.h"
#include "mainwin/splash.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QtTest/QtTest>

// Checks the about box and the splash window against global state: the language table, AdresSaita,
// the link hook and the load counters KolZagr and ZagrOk. init sets the table, address and hook
// before each test. Both forms must be created after that, and after a test's own table is in
// place, because they take their texts from it.
class TestAboutBox : public QObject {
    Q_OBJECT
    testsupport::DialogRecorder zapis;
    // A second name for the recorder's list, so zapis has to be declared first.
    QList<platform::BoxRequest> &okna = zapis.boxes;
    QList<QUrl> otkryto;

private slots:
    void init();
    void cleanup();
    void tekstyIzTablicy();
    void dlinnyiTekstOstavlyaetZadannye();
    void ssylki_data();
    void ssylki();
    void ssylkaSPlohimAdresom();
    void zagolovokZagruzki_data();
    void zagolovokZagruzki();
    void zastavkaPokazyvaetHod();
};

void TestAboutBox::init()
{
    // Tests put in tables of their own, so each one starts again from the built-in table.
    UstTablicu(VstroennayaTablica(0));
    okna.clear();
    otkryto.clear();
    zapis.questionDefault = platform::Answer::Ok;
    zapis.install();
    // Takes the place of opening a browser: the address is only recorded.
    OtkrytSsylkuHook() = [this](const QUrl &u) { otkryto.append(u); };
    AdresSaita = QStringLiteral("zorvalin.ru");
}

void TestAboutBox::cleanup()
{
    platform::setDialogHandler({});
    AdresSaita.clear();
}

void TestAboutBox::tekstyIzTablicy()
{
    QStringList t = VstroennayaTablica(0);
    t[146] = QStringLiteral("Сделано");
    t[147] = QStringLiteral("Для метрологов");
    t[149] = QStringLiteral("Подробнее:");
    t[150] = QStringLiteral("Страница");
    t[151] = QStringLiteral("Сайт");
    t[43] = QStringLiteral("Об этом");
    UstTablicu(t);
    TAForm_OProgi f;
    QCOMPARE(f.Label11->text(), t[146]);
    QCOMPARE(f.Label10->text(), t[147]);
    QCOMPARE(f.Label2->text(), t[149]);
    QCOMPARE(f.LinkLabel1->toolTip(), t[150]);
    QCOMPARE(f.LinkImage1->toolTip(), t[151]);
    QCOMPARE(f.LinkLabel2->toolTip(), t[151]);
    // The title gets a leading space that the table entry does not have.
    QCOMPARE(f.windowTitle(), " " + t[43]);
    QVERIFY(okna.isEmpty());
}

void TestAboutBox::dlinnyiTekstOstavlyaetZadannye()
{
    QStringList t = VstroennayaTablica(0);
    // 41 letters are too many for this entry. The form then reports the error once and keeps its
    // built-in text, and entries 147 and 43 are not applied either, although they are short
    // enough.
    t[146] = QString(41, QChar(0x416));
    t[147] = QStringLiteral("Не должно появиться");
    t[43] = QStringLiteral("Не должно появиться");
    UstTablicu(t);
    TAForm_OProgi f;
    QCOMPARE(okna.size(), 1);                    // the language error, once
    QVERIFY(okna[0].text.contains(QStringLiteral("147")));   // names line 146 + 1
    QCOMPARE(f.Label11->text(), QStringLiteral("Программа разработанна и создана"));
    QVERIFY(f.Label10->text() != t[147]);
    QVERIFY(f.windowTitle() != " " + t[43]);
}

void TestAboutBox::ssylki_data()
{
    QTest::addColumn<QString>("ssylka");
    QTest::addColumn<QString>("adres");
    // The first link leads to the product's page, the label and the image below to the start page.
    // All three are built from AdresSaita.
    QTest::newRow("LinkLabel1") << "LinkLabel1" << "http://zorvalin.ru/vestalon23.html";
    QTest::newRow("LinkLabel2") << "LinkLabel2" << "http://zorvalin.ru/";
    QTest::newRow("LinkImage1") << "LinkImage1" << "http://zorvalin.ru/";
}

void TestAboutBox::ssylki()
{
    QFETCH(QString, ssylka);
    QFETCH(QString, adres);
    TAForm_OProgi f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The counter keeps growing over the whole run, so only the difference says something about
    // this click.
    const int zvuki = platform::beepCount();
    auto *l = f.findChild<QLabel *>(ssylka);
    QVERIFY(l);
    QTest::mouseClick(l, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens one address.
    QCOMPARE(otkryto, QList<QUrl>{QUrl(adres)});
    QVERIFY(!f.isVisible());
    QCOMPARE(platform::beepCount(), zvuki + 1);   // the close sound
}

void TestAboutBox::ssylkaSPlohimAdresom()
{
    // This value carries a path and a query, so a page name put after it would end up as the value
    // of y. Such an address opens nothing, but the box still closes.
    AdresSaita = QStringLiteral("evil.test/x?y=");
    TAForm_OProgi f;
    f.show();
    f.LinkLabel2Click();
    QVERIFY(otkryto.isEmpty());
    QVERIFY(!f.isVisible());
}

void TestAboutBox::zagolovokZagruzki_data()
{
    QTest::addColumn<int>("ok");
    QTest::addColumn<int>("vsego");
    QTest::addColumn<QString>("zagolovok");
    QTest::newRow("quarter") << 250 << 1000 << QStringLiteral("25% - Весталон 2.3");
    // 2 of 3 is 66.67 percent; the fraction is cut off, not rounded up to 67.
    QTest::newRow("truncated") << 2 << 3 << QStringLiteral("66% - Весталон 2.3");
    // A total of 0 must not be divided by; the title shows 100%.
    QTest::newRow("no count yet") << 1 << 0 << QStringLiteral("100% - Весталон 2.3");
    // 2000000000 times 100 does not fit into 32 bits, so the product needs a wider type. The exact
    // share is 95.24, cut to 95.
    QTest::newRow("large") << 2000000000 << 2100000000 << QStringLiteral("95% - Весталон 2.3");
}

void TestAboutBox::zagolovokZagruzki()
{
    QFETCH(int, ok);
    QFETCH(int, vsego);
    QFETCH(QString, zagolovok);
    QCOMPARE(ZagolovokZagruzki(ok, vsego), zagolovok);
}

void TestAboutBox::zastavkaPokazyvaetHod()
{
    TAForm9 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Весталон 2.3"));
    // The timer runs only while the window is shown: off after construction, on after show, off
    // again after hide.
    QVERIFY(!f.Timer1->isActive());
    QCOMPARE(f.Timer1->interval(), 250);
    // Set before show, because the gauge takes its maximum from KolZagr at that moment.
    KolZagr = 1000;
    ZagrOk = 250;
    f.show();
    QVERIFY(f.Timer1->isActive());
    QCOMPARE(f.Gauge->maximum(), 1000);
    QCOMPARE(f.Label1->text(), TekstYaz(582));
    // Called directly, so the test does not wait 250 ms for the timer.
    f.Timer1Timer();
    QCOMPARE(f.Gauge->value(), 250);
    QCOMPARE(f.windowTitle(), QStringLiteral("25% - Весталон 2.3"));
    f.hide();
    QVERIFY(!f.Timer1->isActive());
    // The counters are global, so they are put back, with a total of 1 and not 0.
    ZagrOk = 0;
    KolZagr = 1;
}

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
