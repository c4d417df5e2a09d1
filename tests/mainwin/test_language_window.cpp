// The real main window in each built-in language: its menus, tabs and status
// line, the find window and a message box show that language's texts.
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/language_labels.h"
#include "core/messages.h"
#include "core/settings.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/search.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"

#include <QAction>
#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// One test body runs once per built-in language. It builds the window first and switches the
// language afterwards, so the checks show that a live window is relabelled, not merely created
// with the right texts.
class TestLanguageWindow : public QObject {
    Q_OBJECT
    QTemporaryDir papka;
    testsupport::DialogRecorder zapis;
    // An alias into the recorder, so it has to stay declared after zapis: members are initialised
    // in declaration order.
    QList<platform::BoxRequest> &boxes = zapis.boxes;

private slots:
    void initTestCase()
    {
        // Set before any window exists, so that settings and data looked up through these
        // variables land in the temporary folder.
        qputenv("XDG_CONFIG_HOME", papka.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", papka.filePath("data").toUtf8());
    }

    void languageShowsInWindowAndBox_data()
    {
        // The number selects the table in VstroennayaTablica and is also given to NomYaz and
        // KorotkayaPodpis, so one row uses the same language throughout.
        QTest::addColumn<int>("nom");
        QTest::newRow("Russian") << 0;
        QTest::newRow("Ukrainian") << 1;
        QTest::newRow("Uzbek") << 2;
        QTest::newRow("Belarusian") << 3;
    }
    void languageShowsInWindowAndBox()
    {
        QFETCH(int, nom);
        SbrosSostoyaniya();
        SbrosYazyka();
        PutProg = papka.path() + QLatin1Char('/');
        TekPapka = papka.path();
        // The rows share one test object, so boxes recorded for the previous language must be
        // dropped before their count is checked.
        boxes.clear();
        zapis.install();
        ZapolnPolya();
        NazvKolonok();
        auto w = std::make_unique<TAForm1>();
        ZapuskGotov = true;
        UstKolonki(w.get());

        const QStringList t = VstroennayaTablica(nom);
        QCOMPARE(t.size(), kStrokYazyka);
        NomYaz = nom;
        QString soobshenie;
        QVERIFY2(ZagrYazik(&soobshenie), qPrintable(soobshenie));   // no caption failed its check
        QVERIFY(boxes.isEmpty());

        // Menu titles carry a space on each side of the table line, while the action texts below
        // are the bare line.
        QCOMPARE(w->findChild<QMenu *>(QStringLiteral("M_Fail"))->title(), QLatin1Char(' ') + t.at(11) + QLatin1Char(' '));
        QCOMPARE(w->findChild<QMenu *>(QStringLiteral("M_Rabota"))->title(), QLatin1Char(' ') + t.at(24) + QLatin1Char(' '));
        QCOMPARE(w->punkt(QStringLiteral("M_Dobav"))->text(), t.at(25));
        QCOMPARE(w->punkt(QStringLiteral("M_Spis_SI"))->text(), t.at(32));
        QCOMPARE(w->PageControl->tabText(0), t.at(56));
        QCOMPARE(w->PageControl->tabText(1), t.at(57));
        QVERIFY(w->StatusPanel2->text().startsWith(t.at(460)));
        // The labels under the tool-bar pictures have no table lines: built-in words.
        const QStringList knopki{"SohranF", "Poisk", "Poisk_dalee", "Poisk_Oshib", "Otchet_FastReport", "Grafiki",
                                 "Nastroiki", "Na_Akran", "Na_Print", "Pomosh", "Vihod"};
        for (const QString &k : knopki)
            QCOMPARE(w->findChild<QToolButton *>(k)->text(), KorotkayaPodpis(k, nom));
        // The loop above takes its expected words from KorotkayaPodpis and would pass even if that
        // gave Russian for each number. This line demands "Выход" for language 0 and something
        // else for the others.
        QCOMPARE(w->findChild<QToolButton *>(QStringLiteral("Vihod"))->text() == QStringLiteral("Выход"), nom == 0);

        // The find window, then the box saying nothing was found.
        w->punkt(QStringLiteral("M_Naiti"))->trigger();
        QDialog *d = FindDialog(w.get());
        QVERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), t.at(19));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("FindWhat"))->text(), KorotkayaPodpis(QStringLiteral("FindWhat"), nom));
        QCOMPARE(d->findChild<QAbstractButton *>(QStringLiteral("MatchCase"))->text(), KorotkayaPodpis(QStringLiteral("MatchCase"), nom));
        QCOMPARE(d->findChild<QAbstractButton *>(QStringLiteral("Up"))->text(), KorotkayaPodpis(QStringLiteral("Up"), nom));
        QCOMPARE(d->findChild<QGroupBox *>(QStringLiteral("FindDirection"))->title(), KorotkayaPodpis(QStringLiteral("FindDirection"), nom));
        QCOMPARE(d->findChild<QAbstractButton *>(QStringLiteral("FindCancel"))->text(), t.at(122));
        d->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("zzz"));
        // The test adds no instruments, so the search for "zzz" has nothing to match and must end
        // in exactly one box.
        Iskat(w.get(), false);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).caption, t.at(19));
        QVERIFY(boxes.at(0).text.contains(t.at(398)));
        Okno_mbOk(t.at(391), true);
        QCOMPARE(boxes.last().caption, t.at(390));

        // The window goes first, while the recorder is still installed, so a box raised during
        // destruction would not open for real and hold up the test.
        w.reset();
        platform::setDialogHandler({});
    }
};

QTEST_MAIN(TestLanguageWindow)
#include "test_language_window.moc"
