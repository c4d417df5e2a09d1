#include "support/program_run.h"

#include "core/language.h"

#include <QtTest>

using progtest::ProgramRun;

// The real program started with each language number of the installer's 4-byte
// yazik.txt: its find window and the box of a failed search speak that language.
class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void startWithLanguageNumber_data()
    {
        QTest::addColumn<int>("nom");
        QTest::newRow("Russian") << 0;
        QTest::newRow("Ukrainian") << 1;
        QTest::newRow("Uzbek") << 2;
        QTest::newRow("Belarusian") << 3;
    }
    void startWithLanguageNumber()
    {
        QFETCH(int, nom);
        const QStringList t = VstroennayaTablica(nom);
        QCOMPARE(t.size(), kStrokYazyka);

        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeLanguage(nom));
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString wid;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &wid), qPrintable(run.output()));
        run.activate(wid);

        // Ctrl+F: the find window, titled with the language's "Search".
        // Keys through the X test extension: events sent to a window by id leave the
        // find window without keyboard focus.
        QVERIFY(run.key(QStringLiteral("ctrl+f")));
        QString poisk;
        QVERIFY2(run.waitForWindow(t.at(19), 30000, &poisk), qPrintable(run.windows().join(QLatin1Char(','))));
        QCOMPARE(run.windowName(poisk), t.at(19));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/find.png")));
        // The program focuses its find window itself; type once it has.
        QVERIFY(progtest::waitUntil([&] {
            QString fokus;
            run.xdotool({QStringLiteral("getwindowfocus")}, &fokus);
            return fokus.trimmed() == poisk;
        }, 30000));
        QVERIFY(run.typeText(QStringLiteral("zzz")));
        QVERIFY(run.key(QStringLiteral("Return")));
        // Nothing found: the box's caption and text in the language.
        QVERIFY2(run.waitForDialog(t.at(398), 30000), qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        const QString box = run.dialogs().constLast();
        QVERIFY2(box.startsWith(t.at(19) + QLatin1Char('\n')), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("zzz")), qPrintable(box));
        run.terminate();
        // The binary yazik.txt read as text leaves no file name for Qt to refuse.
        QVERIFY2(!run.output().contains(QStringLiteral("filename passed")), qPrintable(run.output()));
    }
};

QTEST_GUILESS_MAIN(TestLanguages)
#include "test_languages.moc"
