#include "core/language.h"
#include "core/language_rus.h"
#include "core/language_tables.h"

#include <QtTest>

class TestLanguageTables : public QObject {
    Q_OBJECT
private slots:
    // The resource file was generated from the compiled table: every line the same.
    void russianResourceMatchesCompiledTable()
    {
        QStringList old;
        for (int i = 0; i < kStrokYazyka; ++i)
            old << QString();
        int kol = 0;
        const TekstTablicy *tt = TekstyRus(&kol);
        for (int i = 0; i < kol; ++i)
            old[tt[i].n] = QString::fromUtf8(tt[i].tekst);
        const QStringList t = VstroennayaTablica(0);
        QCOMPARE(t.size(), kStrokYazyka);
        for (int i = 0; i < kStrokYazyka; ++i)
            QVERIFY2(t.at(i) == old.at(i), qPrintable(QString::number(i)));
    }
};

QTEST_GUILESS_MAIN(TestLanguageTables)
#include "test_language_tables.moc"
