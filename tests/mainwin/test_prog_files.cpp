// The program folder as the build lays it out (build/prog): the language file, the
// report layer's language files, the help and the import sample, each read back the
// program's way.
#include "core/app_state.h"
#include "core/common.h"
#include "core/clock.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/records.h"
#include "core/settings.h"
#include "mainwin/excel_import.h"
#include "core/workbook/excel_workbook.h"
#include "report/texts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The build lays out build/prog beside build/tests, where this test runs from.
QString progDir() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../prog")); }
// An unset variable gives an empty string, so the paths built on it start at /resources and the
// checks on those files fail.
QString sourceDir() { return qEnvironmentVariable("VESTLN_SOURCE_DIR"); }

// A file that cannot be opened reads as empty bytes, so a missing file shows up as a failed
// comparison or content check in the caller.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns capture group 1 of each match in text order, so a pattern passed here needs one pair of
// capturing brackets.
QStringList matches(const QString &text, const QString &pattern)
{
    QStringList r;
    const QRegularExpression re(pattern);
    for (auto it = re.globalMatch(text); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A failed QVERIFY or QCOMPARE leaves the
// slot at once, so the size checks below also guard the indexing that follows them.
class TestProgFiles : public QObject {
    Q_OBJECT

private slots:
    void languageFileEqualsTheTable()
    {
        QStringList t;
        int bad = -1;
        QVERIFY(ChitatYazFail(progDir() + QStringLiteral("/VestSI23_rus.lng"), t, bad));
        const QStringList rus = VstroennayaTablica(0);
        QCOMPARE(t.size(), rus.size());
        // A blank entry of the table stands in the file as a single kZapolnitel character, so it
        // is compared with that and not with an empty string.
        for (int i = 0; i < rus.size(); ++i)
            QCOMPARE(t[i], rus[i].isEmpty() ? QString(QChar(kZapolnitel)) : rus[i]);
    }

    void reportLanguageFiles()
    {
        // The chosen language file stays set between passes, so the second pass also proves that
        // the report layer can switch from Russian to Ukrainian.
        for (bool ukr : {false, true}) {
            const QString name = ukr ? QStringLiteral("Ukrainian.frc") : QStringLiteral("Russian.frc");
            const QByteArray b = readFile(progDir() + QLatin1Char('/') + name);
            // Compared byte for byte, so a difference in encoding or line ends fails as well.
            QCOMPARE(b, report::engineLanguageFileText(ukr));
            report::setEngineLanguageFile(progDir() + QLatin1Char('/') + name);
            QCOMPARE(report::tr_(report::Txt::Print), ukr ? QStringLiteral("Друк") : QStringLiteral("Печать"));
        }
    }

    void helpIsOneFileWithItsScreenshots()
    {
        // The source names its screenshots; each is in the repository.
        const QString srcDir = sourceDir() + QStringLiteral("/resources/help/");
        const QString source = QString::fromUtf8(readFile(srcDir + QStringLiteral("Vest_help23.html")));
        const QStringList pictures = matches(source, QStringLiteral("\\bsrc=\"([^\"]+)\""));
        QVERIFY(pictures.size() >= 10);
        // An image that is missing or cannot be decoded has width 0, so this one check covers
        // absent files, broken files and tiny pictures.
        for (const QString &p : pictures)
            QVERIFY2(QImage(srcDir + p).width() > 100, qPrintable(p));

        // The built help carries them inside and links nowhere outside itself.
        const QString help = QString::fromUtf8(readFile(progDir() + QStringLiteral("/Vest_help23.html")));
        QVERIFY(help.contains(QStringLiteral("<title>")));
        const QStringList inlined = matches(help, QStringLiteral("\\bsrc=\"([^\"]+)\""));
        // Equal counts show that no picture was dropped or added when the help was built.
        QCOMPARE(inlined.size(), pictures.size());
        for (const QString &p : inlined) {
            QVERIFY(p.startsWith(QStringLiteral("data:image/png;base64,")));
            QImage img;
            // Only the part after the first comma is base64: "data:image/png;base64,AAAA" leaves
            // "AAAA". Decoding it as an image catches a truncated or damaged payload.
            QVERIFY(img.loadFromData(QByteArray::fromBase64(p.mid(p.indexOf(QLatin1Char(',')) + 1).toLatin1())));
        }
        const QStringList ids = matches(help, QStringLiteral("\\bid=\"([^\"]+)\""));
        // The pattern also accepts an empty href, which then fails the '#' check instead of being
        // passed over.
        for (const QString &h : matches(help, QStringLiteral("\\bhref=\"([^\"]*)\""))) {
            QVERIFY2(h.startsWith(QLatin1Char('#')), qPrintable(h));
            // The leading '#' is cut off before the lookup, so "#a1" needs an element with id
            // "a1".
            QVERIFY2(ids.contains(h.mid(1)), qPrintable(h));   // every contents link has its target
        }
        // Style rules can pull in outside files too, and the src and href patterns do not see
        // those.
        QVERIFY(!help.contains(QStringLiteral("url(")));
    }

    void primerReadsBackFieldForField()
    {
        QProcess p;
        // The script that knows the sample's contents prints its rows as JSON, which gives the
        // expected values without a second copy of them here.
        p.start(QStringLiteral("/usr/bin/python3"),
                {sourceDir() + QStringLiteral("/resources/sample/make_primer.py"), QStringLiteral("--json")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // Output that is not valid JSON gives an empty array, which the row count check then
        // rejects.
        const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        QVERIFY(rows.size() >= 3);

        // The import fills the global SpisSI, so the state is cleared first; otherwise the size
        // check and the row by row indexing below would count older records.
        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        ListExcel list;
        QString err;
        QVERIFY2(ChitatListExcel(progDir() + QStringLiteral("/primer.xls"), list, err), qPrintable(err));
        QCOMPARE(list.Yacheika(1, 1), QStringLiteral("Наименование СИ"));
        // The heading row is not counted: the result equals the number of data rows from the
        // script.
        QCOMPARE(ImportExcelStroki(list), int(rows.size()));
        QCOMPARE(SpisSI.size(), size_t(rows.size()));

        // These three turn a JSON cell into what the record should hold. Null becomes an empty
        // text, day number 0 or kNetPredelChislo; a date arrives as an object such as {"date":
        // "2025-03-10"}.
        auto text = [](const QJsonValue &v) { return v.isNull() ? QString() : v.toString(); };
        auto day = [](const QJsonValue &v) {
            return v.isObject() ? VDen(QDate::fromString(v.toObject().value("date").toString(), Qt::ISODate)) : 0;
        };
        auto limit = [](const QJsonValue &v) { return v.isNull() ? kNetPredelChislo : v.toDouble(); };
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonArray r = rows[i].toArray();
            const AListSI &a = *SpisSI[size_t(i)];
            // The order of the pointers is the column order, 0 to 11; a field moved here would be
            // compared with the wrong column.
            const QString *texts[] = {&a.Naim_SI, &a.Tip_SI, &a.Kod_SI, &a.GosR, &a.Mest_ust, &a.Otvets,
                                      &a.Sost_SI, &a.ZAV_NOM, &a.PASPORT, &a.INV_NOM, &a.NOMEN_NOM, &a.Mest_Izg};
            for (int c = 0; c < 12; ++c)
                QCOMPARE(*texts[c], text(r[c]));
            QCOMPARE(a.DAT_IZG, day(r[12]));
            QCOMPARE(a.Nam_Parm, text(r[13]));
            QCOMPARE(a.Ed_Izm, text(r[16]));
            QCOMPARE(a.Klass, text(r[17]));
            QCOMPARE(a.DAT_POV, day(r[18]));
            QCOMPARE(a.PERIOD, r[19].toInt());
            // Columns 20 to 31 in order, so column 20 is Mest_Pov and column 31 is PRIM.
            const QString *more[] = {&a.Mest_Pov, &a.KodPov, &a.VidPov, &a.FIO_Pov, &a.Zakl_Pov, &a.N_PROTOKL,
                                     &a.VidKleym, &a.N_KLEYMA, &a.Reserv1, &a.Reserv2, &a.Reserv3, &a.PRIM};
            for (int c = 20; c < 32; ++c)
                QCOMPARE(*more[c - 20], text(r[c]));
            // Each imported row brings one measuring range, named by the same column 13 as
            // Nam_Parm; its limits are columns 14 and 15.
            QCOMPARE(a.Izmer.size(), size_t(1));
            QCOMPARE(a.Izmer[0].NAME_NP, text(r[13]));
            QCOMPARE(a.Izmer[0].N_PREDEL, limit(r[14]));
            QCOMPARE(a.Izmer[0].V_PREDEL, limit(r[15]));
            // The next due date is no column of the sample: it has to follow from the imported
            // period and verification date.
            QCOMPARE(a.DatSl_Pov, SledDataPovDen(a.PERIOD, a.DAT_POV));
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestProgFiles)
#include "test_prog_files.moc"
