// Core tells its callers what went wrong; the boxes belong to the windows. Only the box
// layer itself (core/messages) may call a dialog function.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Scans the source text of the core instead of running it, so a forbidden call is found even on a
// path no other test reaches. Without the source folder in the environment the test is skipped.
class TestCoreBoxes : public QObject {
    Q_OBJECT

private slots:
    void noCoreRoutineShowsABox()
    {
        const QString src = qEnvironmentVariable("VESTLN_SOURCE_DIR");
        if (src.isEmpty())
            QSKIP("VESTLN_SOURCE_DIR is not set");
        const QString core = src + QStringLiteral("/core");
        QVERIFY(QFileInfo(core).isDir());
        // A name counts only when an opening parenthesis follows, so a mere mention does not
        // match; including the box header is matched separately.
        static const QRegularExpression vyzov(QStringLiteral(
            R"(\b(Okno_mbOk|Okno_mbYes_No|Okno_Vopros|OknoOshibki|OshibkaYazFaila|ProvTekstYazP?|ProvNazvDan|)"
            R"(showBox|askText|askOpenFile|askSaveFile|messageBeep|Zvuk)\s*\(|#include\s*"core/messages\.h")"));
        static const QRegularExpression kommentarii(QStringLiteral(R"(//[^\n]*)"));
        QStringList naideno;
        int failov = 0;
        QDirIterator it(core, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString imya = QFileInfo(path).completeBaseName();
            // The exemption holds for files named messages directly in core, not for the same name
            // in a subfolder.
            if (QFileInfo(path).dir().absolutePath() == QDir(core).absolutePath() && imya == QLatin1String("messages"))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++failov;
            const QStringList stroki = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < stroki.size(); ++i) {
                QString s = stroki[i];
                // Comments are cut first, because they may mention these functions.
                s.remove(kommentarii);
                if (s.contains(vyzov))
                    naideno << QStringLiteral("%1:%2: %3").arg(path.mid(src.size() + 1)).arg(i + 1).arg(s.trimmed());
            }
        }
        // Guards against a scan of the wrong folder, which would find nothing and pass.
        QVERIFY(failov > 50);
        QVERIFY2(naideno.isEmpty(), qPrintable(naideno.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestCoreBoxes)
#include "test_core_boxes.moc"
