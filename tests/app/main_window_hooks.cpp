// The main window built as the program builds it installs every hook of core,
// the card link and its openers; none of them outlives the window.
#include "app/okna.h"
#include "core/app_state.h"
#include "mainwin/main_window.h"
#include "mainwin/main_window_hooks.h"

#include <QtTest>

class TestMainWindowHooks : public QObject {
    Q_OBJECT
private slots:
    void everyHookInstalledByTheWindow()
    {
        SbrosSostoyaniya();
        const QStringList prezhde = NeustanovlennyeHuki();
        QVERIFY(prezhde.contains(QStringLiteral("uiHooks.gaugeStart")));
        QVERIFY(prezhde.contains(QStringLiteral("nastrHooks.otkrVvodParol")));
        {
            TAForm1 w(OknaVestln());
            const QStringList net = NeustanovlennyeHuki();
            QVERIFY2(net.isEmpty(), qPrintable(QStringLiteral("unset: ") + net.join(QStringLiteral(", "))));
        }
        QCOMPARE(NeustanovlennyeHuki(), prezhde);
    }

    void windowsOfOtherLibrariesLeftOutShow()
    {
        OknaProgrammy okna = OknaVestln();
        okna.grupIzm = nullptr;
        TAForm1 w(okna);
        QCOMPARE(NeustanovlennyeHuki(), QStringList{QStringLiteral("OtkrytGrupIzmHook")});
    }
};

QTEST_MAIN(TestMainWindowHooks)
#include "main_window_hooks.moc"
