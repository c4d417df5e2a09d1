#include "platform/colorref.h"
#include "platform/dialog_windows.h"
#include "platform/single_instance.h"
#include "platform/tag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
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
    void boxesShowPlainText()
    {
        // Text from outside (a file name, news, a stored text) that looks like markup is
        // shown as it is, never rendered; a carriage return breaks the line.
        QString tekst, format;
        QTimer::singleShot(0, [&] {
            auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(m);
            format = m->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("other");
            tekst = m->text();
            m->accept();
        });
        BoxRequest r{QStringLiteral("Внимание"), QStringLiteral("<b>жирный</b><img src=x>\r  /tmp/a&b.vn2")};
        showBox(r);
        QCOMPARE(format, QStringLiteral("plain"));
        QCOMPARE(tekst, QStringLiteral("<b>жирный</b><img src=x>\n  /tmp/a&b.vn2"));
    }
    void withoutPresenterBoxesAreAnsweredUnseen()
    {
        // The widget-free seam alone (core's tests, a program that forgot
        // installDialogWindows): no window (a real box would wait here for ever), Ok or
        // No, the beep still counted.
        setBoxPresenter({});
        const struct { Buttons buttons; Answer answer; } cases[] = {
            {Buttons::Ok, Answer::Ok}, {Buttons::YesNo, Answer::No}, {Buttons::YesNoCancel, Answer::No}};
        resetBeepCount();
        for (const auto &c : cases) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("answered unseen")));
            QCOMPARE(showBox(BoxRequest{QStringLiteral("Внимание"), QStringLiteral("текст"), c.buttons, Sound::Warning}),
                     c.answer);
        }
        QCOMPARE(beepCount(), 3);
        installDialogWindows();
        // The real box again.
        bool pokazan = false;
        QTimer::singleShot(0, [&] {
            if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                pokazan = true;
                m->button(QMessageBox::Yes)->click();
            }
        });
        QCOMPARE(showBox(BoxRequest{QStringLiteral("Внимание"), QStringLiteral("текст"), Buttons::YesNo}), Answer::Yes);
        QVERIFY(pokazan);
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
