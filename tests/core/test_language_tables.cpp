// The built-in text tables: their resource form, their shape against the Russian
// table, and the caption pass that loading each one runs.
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/language_tables.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/dialogs.h"

#include <QtTest>

namespace {

struct Yazyk {
    int nom;
    const char *imya;   // line 0
};
const Yazyk kYazyki[] = {
    {0, "Russian ( Русский )"},
    {1, "Ukraine ( Український )"},
    {2, "Uzbek ( Ўзбекча )"},
    {3, "Belarus ( Беларуская )"},
};

int kolichestvo(const QString &s, QChar c) { return int(s.count(c)); }

} // namespace

class TestLanguageTables : public QObject {
    Q_OBJECT
    QList<platform::BoxRequest> boxes;
    // Holds the last text set for each control name. Only hook calls whose second argument equals
    // kPodpis get in, so other kinds of text can't overwrite a caption that captionPass looks up.
    QMap<QString, QString> captions;

    void yazyki()
    {
        QTest::addColumn<int>("nom");
        QTest::addColumn<QString>("imya");
        for (const Yazyk &y : kYazyki)
            QTest::newRow(y.imya) << y.nom << QString::fromUtf8(y.imya);
    }

private slots:
    void init()
    {
        // The language state is global and outlives a test function, so it is reset before each
        // one; otherwise a table loaded for one row would still be in place for the next.
        SbrosSostoyaniya();
        SbrosYazyka();
        Zvezda = 0;
        boxes.clear();
        captions.clear();
        // Answers Ok at once and records the request, so a message raised during loading needs no
        // user and can be asserted on afterwards.
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r;
            return platform::Answer::Ok;
        });
        uiHooks().ustPodpis = [this](const QString &c, int w, const QString &t) {
            if (w == kPodpis)
                captions[c] = t;
        };
        ZapolnPolya();
    }
    void cleanup()
    {
        // Both hooks are global and their lambdas capture this, so they are dropped before the
        // test object can go away.
        platform::setDialogHandler({});
        uiHooks().ustPodpis = {};
    }

    void resourceForm()
    {
        // The four texts cover a backslash, both line-break characters, an empty text, and quotes
        // with outer blanks.
        const QStringList t = {QStringLiteral("a\\b"), QStringLiteral("две\nстроки\r"), QString(),
                               QStringLiteral(" \"x\" ")};
        const QByteArray b = ZapisResursTablicy(t);
        // A backslash is doubled, and a line feed or carriage return becomes a backslash with n or
        // r. A real line feed ends every text, so the empty third text is just the line feed
        // before the quoted one.
        QCOMPARE(b, QByteArray("a\\\\b\n") + QStringLiteral("две\\nстроки\\r\n").toUtf8() + "\n \"x\" \n");
        QStringList back;
        QVERIFY(RazobratResursTablicy(b, 4, back));
        QCOMPARE(back, t);
        // An unknown escape stays as written.
        QVERIFY(RazobratResursTablicy("\\t\\\n", 1, back));
        QCOMPARE(back, QStringList{QStringLiteral("\\t\\")});

        struct Bad { const char *why; QByteArray data; int lines; };
        // The data b holds exactly four lines, so asking for 5 or 3 must both fail. A failed parse
        // must leave the caller's list as it was, which the "kept" entry shows.
        const Bad bad[] = {{"one line short", b, 5},
                           {"one line over", b, 3},
                           {"no end of the last line", b.chopped(1), 4},
                           {"no UTF-8", QByteArray("a\n\xFF\xFE\n"), 2},
                           {"empty", QByteArray(), 1}};
        for (const Bad &c : bad) {
            back = {QStringLiteral("kept")};
            QVERIFY2(!RazobratResursTablicy(c.data, c.lines, back), c.why);
            QCOMPARE(back, QStringList{QStringLiteral("kept")});
        }
    }

    void onlyFourBuiltInTables()
    {
        QVERIFY(VstroennayaTablica(-1).isEmpty());
        QVERIFY(VstroennayaTablica(4).isEmpty());
        QVERIFY(VstroennayaTablica(5).isEmpty());
        QVERIFY(ResursTablicy(4).isEmpty());
    }

    void tableShape_data() { yazyki(); }
    // Every table keeps the Russian numbering: a text where Russian has one, and
    // the quotes, line breaks and outer blanks of the Russian line.
    void tableShape()
    {
        QFETCH(int, nom);
        QFETCH(QString, imya);
        const QStringList rus = VstroennayaTablica(0);
        const QStringList t = VstroennayaTablica(nom);
        QCOMPARE(rus.size(), kStrokYazyka);
        QCOMPARE(t.size(), kStrokYazyka);
        QCOMPARE(t.at(0), imya);
        for (int i = 0; i < kStrokYazyka; ++i) {
            const QString &r = rus.at(i), &s = t.at(i);
            // Carries the line number and text into the failure message, since one table row
            // checks kStrokYazyka lines.
            const QByteArray gde = QByteArray::number(i) + ": " + s.toUtf8();
            QVERIFY2(s.isEmpty() == r.isEmpty(), gde);
            QVERIFY2(s.size() <= kMaksDlinaTeksta, gde);
            // Only the number of each character is compared, so a translation may move a quote or
            // percent sign within the line but not add or lose one.
            for (QChar c : {QChar(u'"'), QChar(u'\n'), QChar(u'\r'), QChar(u'%'), QChar(u'\t')})
                QVERIFY2(kolichestvo(s, c) == kolichestvo(r, c), gde);
            QVERIFY2(s.startsWith(QLatin1Char(' ')) == r.startsWith(QLatin1Char(' ')), gde);
            QVERIFY2(s.endsWith(QLatin1Char(' ')) == r.endsWith(QLatin1Char(' ')), gde);
        }
    }

    void captionPass_data() { yazyki(); }
    // Loading the built-in table runs the caption pass of the main window: nothing
    // fails its length check, and the captions, month names and box caption come
    // from the table.
    void captionPass()
    {
        QFETCH(int, nom);
        const QStringList t = VstroennayaTablica(nom);
        NomYaz = nom;
        // Set beforehand so that the later check proves ZagrYazik cleared it.
        YazIzm = true;
        QString soobshenie;
        QVERIFY2(ZagrYazik(&soobshenie), qPrintable(soobshenie));   // no text failed its check
        // Printed before the emptiness check, because a failing QVERIFY leaves the function and
        // the texts would be lost.
        for (const platform::BoxRequest &b : boxes)
            qWarning() << b.text;
        QVERIFY(boxes.isEmpty());
        QVERIFY(!YazIzm);
        QCOMPARE(TekushayaTablica(), t);
        QCOMPARE(ZagolovokProg, t.at(390));
        QCOMPARE(MesRod[1], t.at(330));
        QCOMPARE(MesIm[12], t.at(353));
        QCOMPARE(MesPredl[5], t.at(358));
        QCOMPARE(DniNedeli[7], t.at(372));
        // This menu caption is the table text with one blank added on each side, while PM_GrupIzm2
        // below takes its text unchanged.
        QCOMPARE(captions.value(QStringLiteral("M_Fail")), QLatin1Char(' ') + t.at(11) + QLatin1Char(' '));
        QCOMPARE(captions.value(QStringLiteral("PM_GrupIzm2")), t.at(528));
        QCOMPARE(SpisDan[0]->Name, t.at(72));
    }
};

QTEST_GUILESS_MAIN(TestLanguageTables)
#include "test_language_tables.moc"
