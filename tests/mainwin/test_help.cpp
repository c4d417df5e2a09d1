// The help: the menu item, F1 and the Помощь button ask the desktop to open the
// help file that lies beside the program, whatever the current folder is.
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "mainwin/main_window.h"
#include "platform/shell.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void helpOpensBesideTheProgram()
    {
        QTemporaryDir prog, elsewhere;
        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        PutProg = prog.path() + QLatin1Char('/');
        QDir::setCurrent(elsewhere.path());
        QList<QUrl> opened;
        platform::setShellOpenHandler([&opened](const QUrl &u) { opened << u; });
        {
            TAForm1 w;
            QAction *menu = w.punkt(QStringLiteral("M_Viz_Help"));
            QVERIFY(menu);
            QCOMPARE(menu->shortcut(), QKeySequence(Qt::Key_F1));
            menu->trigger();
            QToolButton *button = w.knopka(QStringLiteral("Pomosh"));
            QVERIFY(button);
            button->click();
        }
        platform::setShellOpenHandler({});
        QCOMPARE(opened.size(), 2);
        for (const QUrl &u : opened)
            QCOMPARE(u, QUrl::fromLocalFile(prog.path() + QStringLiteral("/Vest_help23.html")));
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
