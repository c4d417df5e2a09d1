#include "platform/colorref.h"
#include "platform/dialogs.h"
#include "platform/single_instance.h"
#include "platform/tag.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void handlerSeesBoxAndAnswers()
    {
        QList<BoxRequest> seen;
        setDialogHandler([&](const BoxRequest &r) { seen << r; return Answer::Yes; });
        resetBeepCount();
        BoxRequest r{QStringLiteral("Внимание"), QStringLiteral("текст"), Buttons::YesNo, Sound::Warning};
        QCOMPARE(showBox(r), Answer::Yes);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].caption, QStringLiteral("Внимание"));
        QCOMPARE(beepCount(), 1);
        QCOMPARE(lastBeep(), Sound::Warning);
        setDialogHandler({});
    }
    void colorRefRoundTrip()
    {
        QCOMPARE(refFromColor(QColor(255, 0, 0)), 0x0000FFu);
        QCOMPARE(colorFromRef(0xCCFFFF), QColor(0xFF, 0xFF, 0xCC));
        QCOMPARE(refFromColor(colorFromRef(13408767)), 13408767u);
    }
    void tagProperty()
    {
        QObject o;
        QCOMPARE(tagOf(&o), 0);
        setTag(&o, 177);
        QCOMPARE(tagOf(&o), 177);
    }
    void singleInstanceLockIsExclusiveAcrossProcesses()
    {
        const QString name = QStringLiteral("vestlntest%1").arg(QCoreApplication::applicationPid());
        QVERIFY(!anotherInstanceRuns(name));
        // A second process of the same user sees the lock held (flock locks are per open file).
        QProcess p;
        p.start(QStringLiteral("flock"), {QStringLiteral("-n"), instanceLockFolder() + '/' + name,
                                          QStringLiteral("true")});
        QVERIFY(p.waitForFinished(5000));
        QVERIFY(p.exitCode() != 0);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
