#include "support/program_run.h"

#include "core/settings.h"
#include "platform/skins.h"

#include <QFileInfo>
#include <QImage>
#include <QtTest>

using progtest::ProgramRun;

namespace {

// Which tab of the main window shows as current on a screenshot, from the window's
// left edge: the current tab carries the skin's accent along its top, and the
// first tab's page (the list of all instruments) has its column header right under
// the tabs, where the second tab has its filter panel. -1 when no accent is seen.
struct VidVkladok {
    int akcentOtKraya = -1;   // where the current tab's accent begins
    bool zagolovokSpiska = false;
};

VidVkladok vkladkiNaSnimke(const QImage &img, const QRect &okno, const platform::SkinColors &c)
{
    VidVkladok v;
    const QRect r = okno.intersected(img.rect());
    const QRgb akcent = c.highlight.rgb(), shapka = c.header.rgb();
    int yAkcenta = -1;
    // The first long run of the accent colour from the top (icons have none this long).
    for (int y = r.top(); y <= r.top() + 200 && y <= r.bottom() && yAkcenta < 0; ++y) {
        int nachalo = -1;
        for (int x = r.left(); x <= r.right(); ++x) {
            const bool da = (img.pixel(x, y) & 0xffffff) == (akcent & 0xffffff);
            if (da && nachalo < 0)
                nachalo = x;
            if (!da || x == r.right()) {
                if (nachalo >= 0 && x - nachalo >= 60) {
                    yAkcenta = y;
                    v.akcentOtKraya = nachalo - r.left();
                    break;
                }
                nachalo = -1;
            }
        }
    }
    if (yAkcenta < 0)
        return v;
    for (int y = yAkcenta + 5; y <= yAkcenta + 60 && y <= r.bottom(); ++y) {
        int n = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            n += (img.pixel(x, y) & 0xffffff) == (shapka & 0xffffff);
        if (n * 10 >= r.width() * 6)
            v.zagolovokSpiska = true;
    }
    return v;
}

} // namespace

// The real program under its own X display, started from a copy of the program
// folder the build lays out.
class TestStartExit : public QObject {
    Q_OBJECT

private slots:
    void showsTitledWindowAndEndsFromAltF4()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString wid;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &wid), qPrintable(run.output()));
        QVERIFY2(run.windowName(wid).startsWith(QStringLiteral(" Весталон 2.3  ")), qPrintable(run.windowName(wid)));
        // An empty register: the window comes up on its first tab, and that tab looks current.
        const QString snimok = run.root() + QStringLiteral("/main.png");
        const platform::SkinColors cveta = platform::skin(NomSkin).colors;   // a first start's look
        VidVkladok vid;
        progtest::waitUntil([&] {
            if (!run.screenshot(snimok))
                return false;
            vid = vkladkiNaSnimke(QImage(snimok), run.windowGeometry(wid), cveta);
            return vid.akcentOtKraya >= 0 && vid.zagolovokSpiska;
        }, 30000);
        QVERIFY2(vid.akcentOtKraya >= 0 && vid.akcentOtKraya < 10,
                 qPrintable(QStringLiteral("current tab's accent at %1, see %2").arg(vid.akcentOtKraya).arg(snimok)));
        QVERIFY2(vid.zagolovokSpiska, qPrintable(QStringLiteral("no list header under the tabs, see ") + snimok));

        run.activate(wid);
        QVERIFY(run.key(QStringLiteral("alt+F4"), wid));
        QVERIFY2(run.waitForExit(30000), "still running after Alt+F4");
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(QFileInfo(run.path(QStringLiteral("nastr.ini"))).size() > 0);
        // Two events: start (0) and exit (1).
        QVERIFY(QFileInfo(run.path(QStringLiteral("log.ini"))).size() > 40);
    }

    void readsTheSettingsTheTestWrote()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] {
            M_Nazva = QStringLiteral("ООО Тест-Прибор");
            IspParol = 0;   // no login dialog
        }));
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString wid;
        QVERIFY2(run.waitForWindow(QStringLiteral("ООО Тест-Прибор"), 60000, &wid),
                 qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        run.terminate();
    }
};

QTEST_GUILESS_MAIN(TestStartExit)
#include "test_start_exit.moc"
