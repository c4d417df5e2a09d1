// The report layer's language files: the built-in texts written out and read back,
// a file's texts replacing the built-in ones, and damaged files refused cleanly.
#include "report/texts.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

// The tests share one current language: setEngineLanguageFile sets it and tr_ reads it, so a test
// has to select its file before comparing texts. The file's name picks the language as well as the
// texts, which is why dir holds files named Russian.frc and Ukrainian.frc.
class TestEngineLanguage : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &b)
    {
        const QString p = dir.filePath(name);
        // The file is closed when f goes out of scope, so the bytes are flushed before the caller
        // passes the path on.
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(b);
        return p;
    }

private slots:
    // QtTest calls this after each test function and each data row, failed ones included, so no
    // test leaves Ukrainian selected for the next.
    void cleanup() { setEngineLanguageFile(QStringLiteral("Russian.frc")); }

    void builtInTextsRoundTrip()
    {
        for (bool ukr : {false, true}) {
            QHash<QString, QString> t;
            QString e;
            QVERIFY2(parseEngineLanguageFile(engineLanguageFileText(ukr), t, &e), qPrintable(e));
            // Keys and texts match one to one: DbfChars is the last Txt value and counting starts
            // at 0, so a text added after it means changing this bound and the loop in
            // mutatedFilesNeverCrash.
            QCOMPARE(t.size(), int(Txt::DbfChars) + 1);
            setEngineLanguageFile(ukr ? QStringLiteral("Ukrainian.frc") : QStringLiteral("Russian.frc"));
            QCOMPARE(t.value(QStringLiteral("Print")), tr_(Txt::Print));
            QCOMPARE(t.value(QStringLiteral("Pictures")), tr_(Txt::Pictures));
        }
        QHash<QString, QString> t;
        QVERIFY(parseEngineLanguageFile(engineLanguageFileText(true), t, nullptr));
        QCOMPARE(t.value(QStringLiteral("Cancel")), QStringLiteral("Скасувати"));
    }

    void fileTextsReplaceBuiltIn()
    {
        // Keys the file has replace the built-in texts; the rest keep them; unknown keys,
        // comments and blank lines are skipped; "\n" is a line break.
        const QString p = write(QStringLiteral("Ukrainian.frc"),
                                "\xEF\xBB\xBF; comment\r\n\r\nPrint=Друк звіту\r\nClose=Вихід\\nзараз\r\n"
                                "Unknown=x\r\nEdit=\r\n");
        setEngineLanguageFile(p);
        QVERIFY(engineLanguageUkrainian());
        QCOMPARE(tr_(Txt::Print), QStringLiteral("Друк звіту"));
        QCOMPARE(tr_(Txt::Close), QStringLiteral("Вихід\nзараз"));
        QCOMPARE(tr_(Txt::Edit), QStringLiteral("Редагувати"));     // empty text: built-in
        QCOMPARE(tr_(Txt::Export), QStringLiteral("Експорт"));
        // Back to Russian through a missing file: the built-in Russian texts only.
        setEngineLanguageFile(dir.filePath(QStringLiteral("Russian.frc")));
        QVERIFY(!engineLanguageUkrainian());
        QCOMPARE(tr_(Txt::Print), QStringLiteral("Печать"));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first line is valid here, so a parser that stored entries as it went would already
        // have added Print before reaching the bad line.
        QTest::newRow("no key") << QByteArray("Print=x\n=y\n");
        QTest::newRow("no equals") << QByteArray("Print=x\njust text\n");
        // 0xCF opens a two-byte UTF-8 sequence, but 0xE5 is not a continuation byte.
        QTest::newRow("not utf-8") << QByteArray("Print=\xCF\xE5\xF7\xE0\xF2\xFC\n");
        QTest::newRow("long line") << (QByteArray("Print=") + QByteArray(5000, 'x'));
        QTest::newRow("too big") << QByteArray(2 << 20, ';');
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        // The entry put in beforehand shows both kinds of damage: clearing the table would leave 0
        // entries, a partial read would leave 2.
        QHash<QString, QString> t{{QStringLiteral("kept"), QStringLiteral("1")}};
        QString e;
        QVERIFY(!parseEngineLanguageFile(bytes, t, &e));
        QVERIFY(!e.isEmpty());
        QCOMPARE(t.size(), 1);   // untouched
        setEngineLanguageFile(write(QStringLiteral("Russian.frc"), bytes));
        QCOMPARE(tr_(Txt::Print), QStringLiteral("Печать"));
    }

    void mutatedFilesNeverCrash()
    {
        const QByteArray good = engineLanguageFileText(true);
        // A fixed seed gives the same 300 files on every run, so a crash can be repeated.
        QRandomGenerator rng(13);
        for (int i = 0; i < 300; ++i) {
            QByteArray b = good;
            // Odd rounds cut the file to between 0 and size - 1 bytes, so an empty file is
            // possible; even rounds overwrite up to four bytes, fewer if a position repeats.
            if (i % 2)
                b.truncate(rng.bounded(b.size()));
            else
                for (int k = 0; k < 4; ++k)
                    b[rng.bounded(b.size())] = char(rng.bounded(256));
            setEngineLanguageFile(write(QStringLiteral("Ukrainian.frc"), b));
            // The results are dropped: looking up every text without a crash is the whole check.
            for (int t = 0; t <= int(Txt::DbfChars); ++t)
                tr_(Txt(t));
        }
    }
};

QTEST_GUILESS_MAIN(TestEngineLanguage)
#include "test_engine_language.moc"
