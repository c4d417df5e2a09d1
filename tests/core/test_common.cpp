/*
 * Checks the general helpers of the core: text clean-up and padding, number and date conversion,
 * due dates, file information, the change flag, the status line, the progress gauge and the
 * autostart entry. Many tests are table driven: Qt calls the slot ending in _data for the rows and
 * then the slot of the same name once per row. The helpers read process-wide state, namely the
 * default locale, the clock source, the interface hooks and global settings. For that reason
 * init() puts these back before each row, and a test changes what it needs before calling the
 * helper.
 */
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/language.h"
#include "core/records.h"
#include "core/settings.h"
#include "core/ui_hooks.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stops the clock at t, given in days, for the code that asks the replaceable time source. The
// value is captured by copy and stays in force until the next UstIstochnikVremeni, which init()
// and cleanup() call with an empty source.
void Chasy(double t) { UstIstochnikVremeni([t] { return t; }); }

// The file is closed when f goes out of scope, so the bytes are on hand for the caller's next
// line. A failed QVERIFY leaves only this helper; the test is marked failed but runs on.
void ZapisFaila(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SbrosSostoyaniya();
        // Number texts depend on the default locale, and several tests switch it, so each one
        // starts from the neutral C locale.
        QLocale::setDefault(QLocale::c());
        Kol_InvB = 0;
        Kol_Inv = 6;
        // Added to computed due dates, so a value left by another test would shift them by days.
        KorDTPov = 0;
        AutoZagr = 0;
        AutoZagrA = 0;
        IspStrih = 0;
        IspStrihOtkrSI = 0;
        uiHooks() = UiHooks{};
        UstIstochnikVremeni({});
    }
    void cleanup()
    {
        // The hooks hold lambdas that capture local variables of the test by reference; they must
        // be gone before other code can call them.
        uiHooks() = UiHooks{};
        UstIstochnikVremeni({});
    }

    void udalKavychki()
    {
        const QString t = QStringLiteral("  O'Neil!  ");
        // The exclamation mark stays in the default mode and is dropped once RezhimBD is 2; the
        // apostrophe goes in both.
        QCOMPARE(UdalKavychki(t), QStringLiteral("ONeil!"));
        RezhimBD = 2;
        QCOMPARE(UdalKavychki(t), QStringLiteral("ONeil"));
        // Trimmed first, so a blank behind a leading quote stays.
        QCOMPARE(UdalKavychki(QStringLiteral("\t' a\n")), QStringLiteral(" a"));
    }

    void centr_data()
    {
        // Each pass adds one blank on both sides, and the rows fit (width - length) / 2 + 1
        // passes, divided toward zero. Width 9 with 3 characters gives 3 + 1 = 4, width 4 with 5
        // gives 0 + 1 = 1, and width 1 with 5 gives -2 + 1, so none.
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("w");
        QTest::addColumn<QString>("ozhid");
        QTest::newRow("equal width, one pass") << "abc" << 3 << " abc ";
        QTest::newRow("width 9, four passes") << "abc" << 9 << "    abc    ";
        QTest::newRow("one shorter, toward zero") << "abcde" << 4 << " abcde ";
        QTest::newRow("much shorter, none") << "abcde" << 1 << "abcde";
        QTest::newRow("empty") << "" << 2 << "    ";
    }
    void centr()
    {
        QFETCH(QString, s);
        QFETCH(int, w);
        QFETCH(QString, ozhid);
        QCOMPARE(Centr(s, w), ozhid);
        QCOMPARE(Probely(s), QLatin1Char(' ') + s + QLatin1Char(' '));
    }

    void strVFloat_data()
    {
        QTest::addColumn<QString>("lokal");
        QTest::addColumn<QString>("s");
        QTest::addColumn<double>("ozhid");
        // The expected numbers do not depend on the locale: comma and point both count as the
        // decimal separator under each of these regions.
        for (const char *l : {"C", "de_DE", "ru_RU", "en_US"}) {
            const QByteArray n(l);
            QTest::newRow(n + " comma") << l << "12,5" << 12.5;
            QTest::newRow(n + " point") << l << "12.5" << 12.5;
            QTest::newRow(n + " blanks quote") << l << " '-3' " << -3.0;
            QTest::newRow(n + " letters") << l << "abc" << kNetPredelChislo;
            QTest::newRow(n + " empty") << l << "" << kNetPredelChislo;
            // With both separators present the text is refused instead of taking one as a group
            // separator. Refusal returns the marker for an unset limit, not zero.
            QTest::newRow(n + " both separators") << l << "1.234,5" << kNetPredelChislo;
            // A general number parser may accept this word, so it is refused explicitly by the
            // expected value.
            QTest::newRow(n + " inf") << l << "inf" << kNetPredelChislo;
        }
    }
    void strVFloat()
    {
        QFETCH(QString, lokal);
        QFETCH(QString, s);
        QFETCH(double, ozhid);
        QLocale::setDefault(QLocale(lokal));
        QCOMPARE(StrVFloat(s), ozhid);
    }

    void floatVStrT_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("ozhid");
        // The text has at most 15 significant digits. 123456789012345 still fits and is written
        // out, 1e15 would need 16 and switches to the exponent form. On the small side 0.0001 is
        // written out and 0.00001 becomes 1E-5, with no padding in the exponent.
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("unset limit") << kNetPredelChislo << "-5467.28457";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("hundred") << 100.0 << "100";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("1e15") << 1e15 << "1E15";
        QTest::newRow("1e-4") << 0.0001 << "0.0001";
        QTest::newRow("1e-5") << 0.00001 << "1E-5";
        QTest::newRow("-1.5e-7") << -1.5e-7 << "-1.5E-7";
        // The binary sum is slightly above 0.3; the difference lies beyond the 15th digit and
        // disappears.
        QTest::newRow("rounded to 15") << 0.1 + 0.2 << "0.3";
        QTest::newRow("2.675") << 2.675 << "2.675";
    }
    void floatVStrT()
    {
        QFETCH(double, v);
        QFETCH(QString, ozhid);
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));   // "." whatever the region
        QCOMPARE(FloatVStrT(v), ozhid);
        // NetPredel is the text form of the marker number and must equal what FloatVStrT makes of
        // it, or an unset limit would not be recognised by its text.
        UstNetPredel();
        QCOMPARE(NetPredel, QStringLiteral("-5467.28457"));
    }

    void chisloSQL()
    {
        // 0.001 itself still counts as zero and 0.0011 is kept, so the boundary belongs to the
        // zero side. Negative numbers also become 0.
        QCOMPARE(ChisloSQL(0.001), QStringLiteral("0"));
        QCOMPARE(ChisloSQL(0.0011), QStringLiteral("0.0011"));
        QCOMPARE(ChisloSQL(-5), QStringLiteral("0"));
        QCOMPARE(ChisloSQL(2.5), QStringLiteral("2.5"));
    }

    void okrugl2_data()
    {
        QTest::addColumn<QString>("lokal");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("ozhid");
        QTest::addColumn<double>("chislo");
        // The rows fit this sequence: cut to three decimals, add 0.005, cut to two. So 2.345 gives
        // 2.350 and then 2.35, while 2.3449 gives 2.344, 2.349 and then 2.34. For -2.345 the
        // addition moves toward zero, giving -2.340.
        QTest::newRow("2.345 up") << "C" << 2.345 << "2.35" << 2.35;
        QTest::newRow("2.3449 truncated") << "C" << 2.3449 << "2.34" << 2.34;
        QTest::newRow("2.3449 de") << "de_DE" << 2.3449 << "2,34" << 2.34;
        QTest::newRow("negative toward zero") << "C" << -2.345 << "-2.34" << -2.34;
        QTest::newRow("third digit cut") << "C" << 0.0049 << "0.00" << 0.0;
        QTest::newRow("no group separator") << "en_US" << 1234567.891 << "1234567.89" << 1234567.89;
        // In binary 0.29 * 100 is slightly below 29, so a bare cut after scaling would yield 0.28.
        QTest::newRow("0.29") << "C" << 0.29 << "0.29" << 0.29;
        QTest::newRow("12.5") << "ru_RU" << 12.5 << "12,50" << 12.5;
    }
    void okrugl2()
    {
        QFETCH(QString, lokal);
        QFETCH(double, x);
        QFETCH(QString, ozhid);
        QFETCH(double, chislo);
        QLocale::setDefault(QLocale(lokal));
        QCOMPARE(Okrugl2(x), ozhid);
        QCOMPARE(Okrugl2F(x), chislo);
    }

    void sravnFloat()
    {
        // The exact values are checked, not just their signs: 3 for greater, -5 for less and 0 for
        // equal.
        QCOMPARE(SravnFloat(2, 1), 3);
        QCOMPARE(SravnFloat(1, 2), -5);
        QCOMPARE(SravnFloat(1, 1), 0);
        AListSI a, b;
        // Both stamps fall on the same day and differ in the time, so the order has to take the
        // fraction into account.
        a.DAT_IZM = 45000.5;
        b.DAT_IZM = 45000.25;
        QCOMPARE(SravDatIzmUbyv(a, b), -3);   // newest first
        QCOMPARE(SravDatIzmUbyv(b, a), 5);
        QCOMPARE(SravDatIzmUbyv(a, a), 0);
    }

    void dopolnNulyami_data()
    {
        QTest::addColumn<bool>("vkl");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("w");
        QTest::addColumn<QString>("ozhid");
        QTest::addColumn<int>("wPosle");
        // The width is read and written back. A code longer than it raises it, 8 characters
        // turning 6 into 8, but never above 12 in these rows; the code itself is not cut. A
        // starting width of 20 still pads to 20 characters and comes back as 12.
        QTest::newRow("off") << false << "12" << 6 << "12" << 6;
        QTest::newRow("padded") << true << "123" << 6 << "000123" << 6;
        QTest::newRow("blank") << true << "  " << 6 << "" << 6;
        QTest::newRow("longer raises") << true << "12345678" << 6 << "12345678" << 8;
        QTest::newRow("13 chars caps at 12") << true << "1234567890123" << 6 << "1234567890123" << 12;
        // The length is taken with the leading blank: three characters at width 4 get a single
        // zero, placed before the blank.
        QTest::newRow("untrimmed length counts") << true << " 12" << 4 << "0 12" << 4;
        QTest::newRow("width above 12") << true << "1" << 20 << "00000000000000000001" << 12;
    }
    void dopolnNulyami()
    {
        QFETCH(bool, vkl);
        QFETCH(QString, code);
        QFETCH(int, w);
        QFETCH(QString, ozhid);
        QFETCH(int, wPosle);
        Kol_InvB = vkl;
        uint8_t width = uint8_t(w);
        // Filled beforehand, so a path that forgot to set the output, such as the one for a blank
        // code, would show.
        QString out = QStringLiteral("old");
        DopolnNulyami(code, width, out);
        QCOMPARE(out, ozhid);
        QCOMPARE(int(width), wPosle);
    }

    void ochistStroku()
    {
        QString s = QStringLiteral("x");
        OchistStroku(s);
        QVERIFY(s.isEmpty());
    }

    void datyVStr()
    {
        // The fraction is the time of day and does not affect the date text.
        QCOMPARE(DataVStr(VDen(QDate(2024, 3, 5)) + 0.75), QStringLiteral("05.03.2024"));
        QCOMPARE(DataVStr(0), QStringLiteral("30.12.1899"));
        // Day numbers below 9999 count as no date here: 9998.9 gives an empty text and 9999 is
        // shown. Values beyond the calendar and NaN also give an empty text.
        QCOMPARE(DataVStrPust(9998.9), QString());
        QCOMPARE(DataVStrPust(9999), DataVStr(9999));
        QVERIFY(!DataVStr(9999).isEmpty());
        QCOMPARE(DataVStrPust(1e12), QString());
        QCOMPARE(DataVStrPust(qQNaN()), QString());
    }

    void strVDatu_data()
    {
        QTest::addColumn<QString>("lokal");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QDate>("ozhid");
        QTest::newRow("ru") << "ru_RU" << "05.03.2026" << QDate(2026, 3, 5);
        QTest::newRow("ru short") << "ru_RU" << "5.3.2026" << QDate(2026, 3, 5);
        // Two-digit years go to either century: 26 becomes 2026 and 90 becomes 1990.
        QTest::newRow("ru two-digit year") << "ru_RU" << "05.03.26" << QDate(2026, 3, 5);
        QTest::newRow("ru two-digit year past") << "ru_RU" << "05.03.90" << QDate(1990, 3, 5);
        QTest::newRow("ru day and month") << "ru_RU" << "05.03" << QDate(2025, 3, 5);
        QTest::newRow("us order") << "en_US" << "3/5/2026" << QDate(2026, 3, 5);
        // The program's own day.month.year form wins over the region, otherwise the US order would
        // read this as 3 May.
        QTest::newRow("us reads own date texts") << "en_US" << "05.03.2026" << QDate(2026, 3, 5);
        QTest::newRow("no such day") << "ru_RU" << "31.02.2024" << QDate();
        QTest::newRow("letters") << "ru_RU" << "abc" << QDate();
        QTest::newRow("empty") << "ru_RU" << "" << QDate();
        QTest::newRow("trailing time") << "ru_RU" << "05.03.2026 10:00" << QDate();
    }
    void strVDatu()
    {
        QFETCH(QString, lokal);
        QFETCH(QString, s);
        QFETCH(QDate, ozhid);
        // The clock is fixed because a text without a year is completed with the current one;
        // 05.03 becomes 5 March 2025.
        Chasy(VDen(QDate(2025, 6, 1)));
        QLocale::setDefault(QLocale(lokal));
        // Zero stands for an unreadable date in both functions.
        const int den = ozhid.isValid() ? VDen(ozhid) : 0;
        QCOMPARE(StrVDatu(s), double(den));
        QCOMPARE(StrVDen(s), den);
    }

    void sledDataPov_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<double>("last");
        QTest::addColumn<int>("kor");
        QTest::addColumn<QString>("ozhid");
        const int jan31 = VDen(QDate(2024, 1, 31));
        // One month after 31 January 2024 is clamped to 29 February, a leap year; the correction
        // of -1 is applied after that and gives the 28th. The other order would give 29 February
        // again.
        QTest::newRow("month end clamp, -1") << 1 << double(jan31) << -1 << "28.02.2024";
        QTest::newRow("month end clamp") << 1 << double(jan31) << 0 << "29.02.2024";
        // Twelve months lead to 31 January 2025 and three more days to 3 February; the time part
        // 0.6 is dropped.
        QTest::newRow("plus days") << 12 << jan31 + 0.6 << 3 << "03.02.2025";
        QTest::newRow("9999 unchanged") << 12 << 9999.0 << 0 << DataVStr(9999);
        // Without a period the correction of 5 days is not applied either.
        QTest::newRow("no period") << 0 << double(jan31) << 5 << "31.01.2024";
        // A result past the last supported year turns into day 0, shown as 30.12.1899.
        QTest::newRow("past year 9999") << 24 << double(VDen(QDate(9999, 1, 1))) << 0 << "30.12.1899";
        QTest::newRow("no date") << 0 << 0.0 << 0 << "30.12.1899";
    }
    void sledDataPov()
    {
        QFETCH(int, period);
        QFETCH(double, last);
        QFETCH(int, kor);
        QFETCH(QString, ozhid);
        KorDTPov = int8_t(kor);
        QString t = QStringLiteral("old");
        SledDataPov(period, t, last);
        QCOMPARE(t, ozhid);
        // The text form and the day-number form must agree for the same input.
        QCOMPARE(DataVStr(SledDataPovDen(period, last)), ozhid);
    }

    void godSledPov()
    {
        // 31 December plus a month is 31 January 2025. 30 November plus a month is still 30
        // December 2024; the correction of two days below carries it over to 1 January 2025.
        QCOMPARE(GodSledPov(VDen(QDate(2024, 12, 31)), 1), 2025);
        QCOMPARE(GodSledPov(VDen(QDate(2024, 11, 30)), 1), 2024);
        KorDTPov = 2;
        QCOMPARE(GodSledPov(VDen(QDate(2024, 11, 30)), 1), 2025);
    }

    void propisyuAndStatus()
    {
        Chasy(VDni(QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3))));
        // Month and weekday names are Russian although init() selected the C locale, so they do
        // not come from the region settings.
        QCOMPARE(DataPropisyu(), QStringLiteral("5 января 2026 года"));
        const QString t = TekstStatusa();
        QVERIFY2(t.startsWith(Probely(TekstYaz(329)) + QStringLiteral(" понедельник  5 января 2026 года  ")),
                 qPrintable(t));
        // The hour has no leading zero, while minutes and seconds do.
        QVERIFY2(t.endsWith(QStringLiteral("9:07:03")), qPrintable(t));
        Chasy(VDni(QDateTime(QDate(2025, 12, 28), QTime(0, 0))));
        QCOMPARE(DataPropisyu(), QStringLiteral("28 декабря 2025 года"));
        QVERIFY(TekstStatusa().contains(QStringLiteral(" воскресенье  ")));
    }

    void nazvTO()
    {
        QCOMPARE(NazvTO(3), TekstYaz(544) + QStringLiteral(" - 3"));
        QCOMPARE(NazvTOSkob(2), QStringLiteral(" (") + TekstYaz(544) + QStringLiteral(" - 2)"));
    }

    void failInfo()
    {
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("a.txt"));
        // A missing file is told by 0 for the date but by -1 for the size, since 0 is a valid
        // size.
        QCOMPARE(DataFaila(f), 0.0);
        QCOMPARE(RazmerFaila(f), qint64(-1));
        ZapisFaila(f, "12345");
        QCOMPARE(RazmerFaila(f), qint64(5));
        // A mask is accepted in place of a name and gives the size of a matching file.
        QCOMPARE(RazmerFaila(dir.filePath(QStringLiteral("*.txt"))), qint64(5));
        QCOMPARE(RazmerFaila(dir.filePath(QStringLiteral("*.doc"))), qint64(-1));
        QCOMPARE(RazmerFaila(QString()), qint64(-1));
        const double d = DataFaila(f);
        // One twenty-fourth of a day allows an hour between the file stamp and the current time.
        QVERIFY(qAbs(d - VDni(QDateTime::currentDateTime())) < 1.0 / 24);
        QCOMPARE(DataFaila(dir.path()), 0.0);   // a folder is no file
    }

    void izmeneno()
    {
        int vyzovy = 0;
        uiHooks().izmeneno = [&] { ++vyzovy; };
        Izmeneno();
        // The flag is set from the first call on; start-up only holds back the call to the window.
        QVERIFY(FlagIzmen);
        QCOMPARE(vyzovy, 0);   // not before start-up is ready
        ZapuskGotov = true;
        Izmeneno();
        QCOMPARE(vyzovy, 1);
    }

    void obnovStatusStartsEmailOnce()
    {
        QStringList teksty;
        uiHooks().statusChasy = [&](const QString &t) { teksty << t; };
        // The real pass starts: without mail settings it ends at once (50), so a
        // state other than 0 tells that it was started.
        EmailPoverk = 0;
        ObnovStatus();
        QCOMPARE(teksty.size(), 1);
        QCOMPARE(int(SostEmail.load()), 0);   // ZapuskGotov off
        ZapuskGotov = true;
        IzmSIvBDGotov = false;
        ObnovStatus();
        QCOMPARE(int(SostEmail.load()), 0);   // watcher busy
        IzmSIvBDGotov = true;
        ObnovStatus();
        QCOMPARE(int(SostEmail.load()), 50);
        // Once per run: a pass that has run is not started again.
        SostEmail = 5;
        // A state other than 0 blocks the start, even with both readiness flags on.
        ObnovStatus();
        QCOMPARE(int(SostEmail.load()), 5);
        // Four calls, four texts: the clock line is refreshed whether or not the mail pass may
        // start.
        QCOMPARE(teksty.size(), 4);
    }

    void gauge()
    {
        QList<int> pokazano;
        int start = -1, stop = 0;
        uiHooks().gaugeStart = [&](int n) { start = n; };
        uiHooks().gaugeShag = [&] { pokazano << int(GaugeValue); };
        uiHooks().gaugeStop = [&] { ++stop; };
        GaugeStart(1000);
        QCOMPARE(start, 1000);
        QCOMPARE(GaugeStep, 0.1);
        // GaugeStart already counts the first item, which is why 999 further steps complete the
        // 1000 below.
        QVERIFY(pokazano.isEmpty());   // 0.1 % is no whole percent yet
        for (int i = 0; i < 999; ++i)
            GaugeShag();
        // One repaint per whole percent, not per item.
        QVERIFY2(pokazano.size() >= 99 && pokazano.size() <= 100, qPrintable(QString::number(pokazano.size())));
        GaugeStop();
        QCOMPARE(GaugeValue, 100.0);
        QCOMPARE(pokazano.last(), 100);
        QCOMPARE(stop, 1);

        pokazano.clear();
        GaugeStart(3);
        // The first of three items is counted at the start: 100 / 3 shows as 33.
        QCOMPARE(pokazano, QList<int>{33});
        GaugeStart(0);   // no items: no division by zero
        QCOMPARE(GaugeValue, 100.0);
    }

    void provStrih()
    {
        QVERIFY(!ProvStrih());
        IspStrih = 1;
        QVERIFY(ProvStrih());
        IspStrih = 0;
        IspStrihOtkrSI = 1;
        QVERIFY(ProvStrih());
    }

    void avtozapusk()
    {
        QTemporaryDir dir;
        const QByteArray staroe = qgetenv("XDG_CONFIG_HOME");
        // Sends the autostart entry into the temporary folder, so the test does not touch the
        // user's real one. The old value is kept for the end.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        TekPapka = QStringLiteral("/opt/vestln");
        const QString lnk = dir.path() + QStringLiteral("/autostart/") + kImyaAvtozapuska;

        Avtozapusk();
        QVERIFY(!QFile::exists(lnk));
        AutoZagr = 1;
        Avtozapusk();
        QVERIFY(QFile::exists(lnk));
        QFile f(lnk);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString t = QString::fromUtf8(f.readAll());
        QVERIFY(t.contains(QStringLiteral("Name=Весталон 2.3\n")));
        QVERIFY(t.contains(QStringLiteral("Path=/opt/vestln\n")));
        QVERIFY(t.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath()));
        f.close();

        AutoZagr = 0;
        AutoZagrA = 1;   // the administrator's option alone keeps it
        Avtozapusk();
        QVERIFY(QFile::exists(lnk));
        AutoZagrA = 0;
        Avtozapusk();
        QVERIFY(!QFile::exists(lnk));

        // A Startup folder that cannot be made: nothing escapes.
        const QString fail = dir.filePath(QStringLiteral("file"));
        // A plain file takes the place of the configuration folder, so no subfolder can be created
        // in it.
        ZapisFaila(fail, "x");
        qputenv("XDG_CONFIG_HOME", fail.toUtf8());
        AutoZagr = 1;
        Avtozapusk();
        QVERIFY(!QFile::exists(fail + QStringLiteral("/autostart")));

        // An unset variable and an empty one are different: null means it did not exist, and it is
        // removed again rather than set to empty.
        if (staroe.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", staroe);
    }
};

QTEST_MAIN(TestCommon)
#include "test_common.moc"
