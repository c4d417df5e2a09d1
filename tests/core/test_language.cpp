#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/dialogs.h"
#include "support/damaged_copies.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

// Encodes lines as a UTF-16 file, low byte first, after the byte-order mark FF FE. "T" becomes 54
// 00 and the default line end 0D 00 0A 00. The last line gets a line end too.
QByteArray lngBytes(const QStringList &lines, const char *eol = "\r\n")
{
    QByteArray b("\xFF\xFE", 2);
    auto put = [&](const QString &s) {
        for (QChar c : s) {
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
    };
    for (const QString &l : lines) {
        put(l);
        put(QString::fromLatin1(eol));
    }
    return b;
}

// A complete language table whose texts are recognisable.
QStringList testTable()
{
    // Text 0 is the language name and text i reads "Ti", so a text taken from a wrong index shows
    // which one it was. No text is empty, since the loader refuses empty lines.
    QStringList t;
    t << QStringLiteral("Test ( Тест )");
    for (int i = 1; i < kStrokYazyka; ++i)
        t << QStringLiteral("T%1").arg(i);
    return t;
}

void writeFile(const QString &path, const QByteArray &b)
{
    // The destructor closes the file when the helper returns, so the bytes are on disk before the
    // loader opens it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Takes the line counted from 1. One arg call fills both places, since it replaces every %1. The
// 15 spaces at each end are what kPole15 adds around the message.
QString errorText(int line)
{
    return QStringLiteral("               Ошибка доступа к файлу. Строка %1\r               "
                          "The error of the access to file. Line %1               ").arg(line);
}

// The load as the windows call it: its message in the error box.
void zagrYazik()
{
    // A refused load returns its message and shows nothing itself. OknoOshibki brings it to the
    // dialog handler, and so into boxes.
    if (QString t; !ZagrYazik(&t))
        OknoOshibki(t);
}

// The built-in table of a language, or the Russian one while it carries none.
QStringList vstroennayaIliRus(int n)
{
    // Follows the rule the loader is expected to keep: a language without a table of its own gets
    // the Russian one and not an empty one.
    const QStringList t = VstroennayaTablica(n);
    return t.isEmpty() ? VstroennayaTablica(0) : t;
}

} // namespace

// The dialog handler and the hooks capture this object, so cleanup has to take them out again.
// QVERIFY and QCOMPARE inside a helper or lambda leave only that function, not the test.
class TestLanguage : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QList<BoxRequest> boxes;
    // Component name, kind of text (kPodpis, kPodskazka, kFiltrUst or kFiltrUbr) and the text, in
    // the order of the calls. The order matters: some tests look at positions counted from the
    // end.
    QList<std::tuple<QString, int, QString>> captions;
    // Counts the calls of primenitYazyk; one complete load makes exactly one.
    int applied = 0;

    QString prog() const { return dir.path() + QLatin1Char('/'); }

private slots:
    void init()
    {
        SbrosSostoyaniya();
        SbrosYazyka();
        // With 0 no caption gets a star; the tests of required fields switch it to 1 themselves.
        Zvezda = 0;
        // Becomes part of the StatusPanel2 caption, so it needs a known value.
        AdresSaita = QStringLiteral("example.org");
        PutProg = prog();
        boxes.clear();
        captions.clear();
        applied = 0;
        // Answers at once, so no test waits on a modal box.
        setDialogHandler([this](const BoxRequest &r) { boxes << r; return Answer::Ok; });
        uiHooks().ustPodpis = [this](const QString &c, int w, const QString &t) {
            captions << std::make_tuple(c, w, t);
        };
        uiHooks().primenitYazyk = [this] { ++applied; };
        // The tests use SpisDan entries right after init, so the field list has to be built here.
        ZapolnPolya();
    }
    void cleanup()
    {
        setDialogHandler({});
        uiHooks().ustPodpis = {};
        uiHooks().primenitYazyk = {};
    }

    void russianTableTexts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("Russian ( Русский )");
        QTest::newRow("10") << 10 << QStringLiteral("Внимание");
        QTest::newRow("390") << 390 << QStringLiteral("Внимание");
        QTest::newRow("394") << 394 << QStringLiteral("Не могу открыть файл данных.");
        QTest::newRow("420") << 420 << QStringLiteral("Не могу открыть файл данных.");
        QTest::newRow("572") << 572 << QStringLiteral("Ошибка");
        QTest::newRow("584") << 584 << QStringLiteral("Отправлять владельцу E-mail при изменении \"Состояние СИ\"");
        QTest::newRow("594") << 594 << QStringLiteral("Дата создания");
        // An unlisted number inside the table and a number outside it give the same result, an
        // empty text, so callers need no range check of their own.
        QTest::newRow("unlisted 1") << 1 << QString();
        QTest::newRow("unlisted 58") << 58 << QString();
        QTest::newRow("past end") << 1000 << QString();
        QTest::newRow("negative") << -1 << QString();
    }
    void russianTableTexts()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(TekstYaz(n), text);
    }

    void russianTableShape()
    {
        const QStringList t = VstroennayaTablica(0);
        QCOMPARE(t.size(), kStrokYazyka);
        int filled = 0, longest = 0;
        for (const QString &s : t) {
            // Adds 1 for each text that is not empty.
            filled += !s.isEmpty();
            longest = qMax(longest, int(s.size()));
        }
        // With the 22 empty texts counted in generatedLanguageFileEqualsTable this makes 595
        // lines, numbered 0 to 594.
        QCOMPARE(filled, 573);
        QCOMPARE(longest, 104);
        QCOMPARE(t.at(593).size(), 104);
        // The table is in force before the first load, month names too.
        QCOMPARE(TekushayaTablica(), t);
        // The arrays of months and weekdays count from 1: 1 is January, 12 December, and 7 Sunday.
        QCOMPARE(MesRod[1], QStringLiteral("января"));
        QCOMPARE(MesIm[12], QStringLiteral("декабрь"));
        QCOMPARE(MesPredl[5], QStringLiteral("мае"));
        QCOMPARE(DniNedeli[7], QStringLiteral("воскресенье"));
    }

    // The checking functions return true when a text is refused, and s receives the text in either
    // case. That is why the good cases are negated here.
    void checkedForms()
    {
        QString s;
        QCOMPARE(TekstYazP(572), QStringLiteral(" Ошибка "));
        // "Наименование СИ" has 15 characters, so a maximum of 15 passes and the 14 used further
        // down does not.
        QVERIFY(!ProvTekstYaz(s, 72, 15, 1));
        QCOMPARE(s, QStringLiteral("Наименование СИ"));
        QVERIFY(boxes.isEmpty());

        Zvezda = 1;
        // Kind 3 asks for the star and kind 1 does not. The star is added after the length check:
        // the result has 17 characters although the maximum is 15.
        QVERIFY(!ProvTekstYaz(s, 72, 15, 3));
        QCOMPARE(s, QStringLiteral("Наименование СИ *"));
        QVERIFY(!ProvTekstYaz(s, 72, 15, 1));
        QCOMPARE(s, QStringLiteral("Наименование СИ"));

        // Too long: error box naming the line from 1, the star still appended.
        QVERIFY(ProvTekstYaz(s, 72, 14, 3));
        QCOMPARE(s, QStringLiteral("Наименование СИ *"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, ZagolovokProg);
        QCOMPARE(boxes[0].text, errorText(73));
        QCOMPARE(boxes[0].beep, Sound::Warning);
        // Empty text.
        QVERIFY(ProvTekstYaz(s, 1, 50, 1));
        QCOMPARE(boxes.last().text, errorText(2));

        // Padded form: 3 < length <= max.
        QVERIFY(!ProvTekstYazP(s, 572, 8));
        // Six letters and two spaces make 8. The spaces count, so a maximum of 8 passes and 7 is
        // refused.
        QCOMPARE(s, QStringLiteral(" Ошибка "));
        QVERIFY(ProvTekstYazP(s, 572, 7));
        QStringList t = VstroennayaTablica(0);
        // Padded, this makes 3 characters, which is not more than 3: the text is refused although
        // it is far below the maximum of 30.
        t[5] = QStringLiteral("x");
        UstTablicu(t);
        boxes.clear();
        QVERIFY(ProvTekstYazP(s, 5, 30));
        QCOMPARE(s, QStringLiteral(" x "));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, errorText(6));
    }

    // The arguments after s are the field number, the text number used for the message, and the
    // maximum length. Whether a field is required comes from the field itself and decides on the
    // star.
    void provNazvDan()
    {
        QString s;
        Zvezda = 1;
        QVERIFY(!ProvNazvDan(s, 0, 72, 30));
        QCOMPARE(s, QStringLiteral("Наименование СИ *"));
        QVERIFY(!ProvNazvDan(s, 11, 81, 30));   // optional: no star
        QCOMPARE(s, QStringLiteral("Примечание"));
        QVERIFY(boxes.isEmpty());
        // Entry 47 has no caption but is required: error names the given line, star kept.
        QVERIFY(ProvNazvDan(s, 47, 99, 30));
        QCOMPARE(s, QStringLiteral(" *"));
        QCOMPARE(boxes.last().text, errorText(100));
        // 65 and -1 are refused as well, and for 65 the result stays empty, without the star that
        // entry 47 gets.
        QVERIFY(ProvNazvDan(s, 65, 5, 30));
        QCOMPARE(s, QString());
        QVERIFY(ProvNazvDan(s, -1, 5, 30));
    }

    void loadBuiltInRussianSetsEverything()
    {
        // The flag and the old name are set to values the load has to change, so a load that does
        // nothing fails the test.
        YazIzm = true;
        SpisDan[0]->Name = QStringLiteral("old");
        zagrYazik();
        QVERIFY(boxes.isEmpty());   // every Russian caption passes its check
        QCOMPARE(ZagolovokProg, QStringLiteral("Внимание"));
        QVERIFY(!YazIzm);
        QCOMPARE(FailYazOtcheta, QStringLiteral("Russian.frc"));
        QCOMPARE(SkinTeksty, kSkinTekstyRus);
        QCOMPARE(applied, 1);
        QCOMPARE(SpisDan[0]->Name, QStringLiteral("Наименование СИ"));
        QCOMPARE(SpisDan[60]->Name, QStringLiteral("ТО - 2"));

        QMap<QString, QString> cap, hint;
        // The maps keep the last text for each component, which is the one that would remain on
        // screen if it were set twice.
        for (const auto &[c, w, t] : captions) {
            if (w == kPodpis)
                cap[c] = t;
            else if (w == kPodskazka)
                hint[c] = t;
        }
        QCOMPARE(cap.value("M_Fail"), QStringLiteral(" Файл "));
        QCOMPARE(cap.value("M_Poisk"), QStringLiteral(" Поиск "));
        QCOMPARE(cap.value("FindDialog"), QStringLiteral("Поиск"));
        QCOMPARE(hint.value("Vihod"), QStringLiteral(" Выход "));
        QCOMPARE(cap.value("PM_Kopir2"), QStringLiteral("Копировать"));
        QCOMPARE(cap.value("EM_Graf_TO_BudGod"), TekstYaz(554));
        QCOMPARE(hint.value("Pomosh"), QStringLiteral(" Отправить электронное письмо разработчику "));
        QCOMPARE(cap.value("Check_Dat_Axp"), QStringLiteral("Дата ввода в эксплуатацию с"));
        QCOMPARE(cap.value("Check_Bliz_TO_po"), QStringLiteral("по"));
        QCOMPARE(cap.value("Label_Rez3"), QStringLiteral("Резерв 3"));
        QCOMPARE(cap.value("StatusPanel2"),
                 QStringLiteral("Программа разработана и создана  Zorvalin ( example.org )"));
        // The table's captions end with PM_GrupIzm2; then the twelve tool-bar labels
        // that have no table lines.
        QCOMPARE(std::get<0>(captions.at(captions.size() - 13)), QStringLiteral("PM_GrupIzm2"));
        QCOMPARE(std::get<0>(captions.last()), QStringLiteral("Vihod"));
        QCOMPARE(std::get<2>(captions.last()), QStringLiteral("Выход"));
        int filterHints = 0;
        for (const auto &[c, w, t] : captions) {
            if (w == kFiltrUst) {
                QCOMPARE(t, QStringLiteral(" Установить все отметки "));
                ++filterHints;
            } else if (w == kFiltrUbr) {
                QCOMPARE(t, QStringLiteral(" Убрать все отметки "));
                ++filterHints;
            }
        }
        // Without the count the loop would also pass if neither filter hint had been set.
        QCOMPARE(filterHints, 2);
    }

    void languageFileInProgramFolderTakesPrecedence()
    {
        writeFile(prog() + "my.lng", lngBytes(testTable()));
        FailYaz = QStringLiteral("my.lng");
        NomYaz = 0;
        // A value left from an earlier language, which the load has to clear.
        FailYazOtcheta = QStringLiteral("kept?");
        zagrYazik();
        QCOMPARE(TekstYaz(0), QStringLiteral("Test ( Тест )"));
        QCOMPARE(TekstYaz(390), QStringLiteral("T390"));
        QCOMPARE(FailYaz, QStringLiteral("my.lng"));
        QVERIFY(FailYazOtcheta.isEmpty());   // no report-engine file with a language file
        QCOMPARE(ZagolovokProg, QStringLiteral("T390"));
        QCOMPARE(SpisDan[0]->Name, QStringLiteral("T72"));
        // The names lie in blocks: month i in the genitive is text 329 + i, so January is 330, and
        // weekday i is text 365 + i, so Sunday is 372.
        QCOMPARE(MesRod[1], QStringLiteral("T330"));
        QCOMPARE(DniNedeli[7], QStringLiteral("T372"));
        QVERIFY(boxes.isEmpty());

        // A full path is taken as it is; a missing file falls back silently.
        FailYaz = prog() + "my.lng";
        zagrYazik();
        QCOMPARE(TekstYaz(1), QStringLiteral("T1"));
        // Dropping the name as well keeps the program from looking for the missing file on the
        // next load.
        FailYaz = QStringLiteral("absent.lng");
        zagrYazik();
        QCOMPARE(TekstYaz(0), QStringLiteral("Russian ( Русский )"));
        QVERIFY(FailYaz.isEmpty());
        QVERIFY(boxes.isEmpty());
        QCOMPARE(FailYazOtcheta, QStringLiteral("Russian.frc"));
    }

    void badLanguageFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // One more than the index of the first text that breaks a rule, not a count of bad lines.
        QTest::addColumn<int>("line");   // as the box names it, from 1
        QStringList t = testTable();
        QStringList empty200 = t;
        empty200[200] = QString();
        QStringList long131 = t;
        // The limit is 130 characters, so this is one too many.
        long131[7] = QString(131, QLatin1Char('a'));
        QStringList emptyName = t;
        emptyName[0] = QString();
        QStringList shortT = t.mid(0, 594);
        QTest::newRow("line 200 empty") << lngBytes(empty200) << 201;
        QTest::newRow("131 characters") << lngBytes(long131) << 8;
        QTest::newRow("empty name") << lngBytes(emptyName) << 1;
        QTest::newRow("text 594 missing") << lngBytes(shortT) << 595;
        QTest::newRow("no byte-order mark") << lngBytes(t).mid(2) << 1;
        QTest::newRow("utf-8") << t.join("\r\n").toUtf8() << 1;
        QTest::newRow("zero bytes") << QByteArray() << 1;
        QTest::newRow("mark only") << QByteArray("\xFF\xFE", 2) << 1;
        QTest::newRow("blank line inside") << lngBytes(t.mid(0, 10) + QStringList{QString()} + t.mid(10)) << 11;
    }
    void badLanguageFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        writeFile(prog() + "bad.lng", bytes);
        FailYaz = QStringLiteral("bad.lng");
        YazIzm = true;
        // The load reports the refused line to its caller and shows nothing itself.
        QString soobshenie;
        QVERIFY(!ZagrYazik(&soobshenie));
        QVERIFY(boxes.isEmpty());
        QCOMPARE(kPole15 + soobshenie + kPole15, errorText(line));
        QVERIFY(FailYaz.isEmpty());
        // The whole built-in table has to be in force: nothing of the refused file may remain, not
        // even the lines before the bad one.
        QCOMPARE(TekushayaTablica(), VstroennayaTablica(0));
        QCOMPARE(ZagolovokProg, QStringLiteral("Внимание"));
        // The fallback counts as a finished load, so the change flag is cleared although the
        // function returned false.
        QVERIFY(!YazIzm);
    }

    void lineBreaksAndLimits()
    {
        QStringList t = testTable();
        // The limit counts characters and not bytes: 130 of these letters take 260 bytes and still
        // pass.
        for (int i = 1; i < t.size(); ++i)
            t[i] = QString(130, QChar(0x0416));
        QStringList out;
        // RazobratYazFail gives the bad line counted from 0, while the message box counts from 1.
        int bad = -1;
        QVERIFY(RazobratYazFail(lngBytes(t), out, bad));
        QCOMPARE(out.size(), kStrokYazyka);
        // Lone LF and lone CR end lines too; a final break adds no line.
        QVERIFY(RazobratYazFail(lngBytes(testTable(), "\n"), out, bad));
        // The same table results from every kind of line end, so it does not matter which editor
        // saved the file.
        QCOMPARE(out, testTable());
        QVERIFY(RazobratYazFail(lngBytes(testTable(), "\r"), out, bad));
        QCOMPARE(out, testTable());
        // Extra lines after 594 are kept under the same rule.
        QVERIFY(RazobratYazFail(lngBytes(testTable() << "extra"), out, bad));
        QCOMPARE(out.size(), kStrokYazyka + 1);
        QVERIFY(!RazobratYazFail(lngBytes(testTable() << QString(131, 'z')), out, bad));
        // The extra line has index kStrokYazyka, right after the last required text. Lines past
        // the end are not used by the program here, but one that is too long still refuses the
        // whole file.
        QCOMPARE(bad, kStrokYazyka);
        // A stray odd byte at the end is ignored.
        QVERIFY(RazobratYazFail(lngBytes(testTable()) + 'x', out, bad));
    }

    void longLinesStopCaptionStep()
    {
        // All lines of 130 characters: the file loads, but the first caption whose
        // maximum is lower fails and the rest keeps its previous texts.
        QStringList t = testTable();
        for (int i = 1; i < t.size(); ++i)
            t[i] = QString(130, QLatin1Char('w'));
        writeFile(prog() + "long.lng", lngBytes(t));
        FailYaz = QStringLiteral("long.lng");
        // A marker that shows whether the caption step got as far as the program title.
        ZagolovokProg = QStringLiteral("before");
        YazIzm = true;
        zagrYazik();
        QCOMPARE(TekstYaz(5), t[5]);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, errorText(482));   // text 481, the colour dialog, max 40
        // Not one caption was sent to the hooks, so the check that failed comes before the first
        // of those calls.
        QVERIFY(captions.isEmpty());
        QCOMPARE(ZagolovokProg, QStringLiteral("before"));
        QCOMPARE(MesRod[1], QStringLiteral("января"));
        // Unlike after a refused file, the flag stays set here, because the caption step did not
        // finish.
        QVERIFY(YazIzm);
        QCOMPARE(FailYaz, QStringLiteral("long.lng"));
        // Field captions come before the caption step.
        QCOMPARE(SpisDan[0]->Name, t[72]);
    }

    void failedMonthCheckKeepsEarlierMonths()
    {
        QStringList t = testTable();
        // June is month 6, and 329 + 6 gives text 335. 16 characters is one over the maximum.
        t[335] = QString(16, QLatin1Char('m'));   // June genitive, max 15
        writeFile(prog() + "m.lng", lngBytes(t));
        FailYaz = QStringLiteral("m.lng");
        zagrYazik();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, errorText(336));
        // The months are checked and stored one by one. May already has its new name when June is
        // refused, and June keeps the Russian name from the reset.
        QCOMPARE(MesRod[5], QStringLiteral("T334"));
        QCOMPARE(MesRod[6], QStringLiteral("июня"));
        // Still empty since init: the program title is set after the months, so the load never
        // reached it.
        QCOMPARE(ZagolovokProg, QString());
    }

    void otherLanguagesWithoutFile()
    {
        // Each picks its own table (Russian while it carries none, never an empty
        // one), its skin texts and report-engine file.
        struct Case { int nom; int skin; const char *frc; };
        // Of these three languages only 1 has a report-engine file of its own; 2 and 3 use the
        // Russian one.
        const Case cases[] = {{1, kSkinTekstyUkr, "Ukrainian.frc"},
                              {2, kSkinTekstySvoi, "Russian.frc"},
                              {3, kSkinTekstyBel, "Russian.frc"}};
        for (const Case &c : cases) {
            // Each language starts from the reset state, so it cannot pass with what the one
            // before it left.
            SbrosYazyka();
            NomYaz = c.nom;
            YazIzm = true;
            zagrYazik();
            QCOMPARE(SkinTeksty, c.skin);
            QCOMPARE(FailYazOtcheta, QString::fromLatin1(c.frc));
            QCOMPARE(TekushayaTablica(), vstroennayaIliRus(c.nom));
            QVERIFY(!TekstYaz(390).isEmpty());
        }
        QVERIFY(boxes.isEmpty());
        // Back to Russian.
        NomYaz = 0;
        zagrYazik();
        QCOMPARE(TekstYaz(572), QStringLiteral("Ошибка"));
        QCOMPARE(SkinTeksty, kSkinTekstyRus);
        QCOMPARE(FailYazOtcheta, QStringLiteral("Russian.frc"));
        // Language 1 with a language file: the file's texts.
        writeFile(prog() + "ukr.lng", lngBytes(testTable()));
        NomYaz = 1;
        FailYaz = QStringLiteral("ukr.lng");
        zagrYazik();
        QCOMPARE(TekstYaz(390), QStringLiteral("T390"));
        // The skin texts follow the language number even when the texts themselves come from a
        // file.
        QCOMPARE(SkinTeksty, kSkinTekstyUkr);
    }

    void languages4And5()
    {
        // The installer's 4-byte yazik.txt may hold 4 or 5, which need a language file:
        // without one the program speaks Russian rather than showing empty texts.
        for (int n : {4, 5}) {
            SbrosYazyka();
            // Emptying the table and planting a stale month name and another skin shows which of
            // them the load sets anew. The table and the month have to change; the skin has no
            // entry for 4 and 5 and stays.
            UstTablicu({});
            MesRod[1] = QStringLiteral("stale");
            SkinTeksty = kSkinTekstyBel;
            NomYaz = n;
            FailYaz.clear();
            YazIzm = true;
            zagrYazik();
            QCOMPARE(TekushayaTablica(), VstroennayaTablica(0));
            QCOMPARE(TekstYaz(390), QStringLiteral("Внимание"));
            QCOMPARE(MesRod[1], QStringLiteral("января"));
            QCOMPARE(SkinTeksty, kSkinTekstyBel);   // kept
            QCOMPARE(FailYazOtcheta, QStringLiteral("Russian.frc"));
            QVERIFY(!YazIzm);
            QVERIFY(!captions.isEmpty());
            QVERIFY(boxes.isEmpty());
        }
        // A missing file named with 4: the same, and the name is dropped.
        NomYaz = 4;
        FailYaz = QStringLiteral("absent.lng");
        zagrYazik();
        QCOMPARE(TekushayaTablica(), VstroennayaTablica(0));
        // Otherwise the setting would go on naming a file that is not there.
        QVERIFY(FailYaz.isEmpty());
        // The installer's four zero bytes read as the text form's file line: no file,
        // dropped without Qt refusing a broken name.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("filename")));
        // Four null characters are not an empty string, so a plain test for emptiness would let
        // this name through to the file system.
        FailYaz = QString(4, QChar(0));
        zagrYazik();
        QCOMPARE(TekushayaTablica(), VstroennayaTablica(0));
        QVERIFY(FailYaz.isEmpty());

        writeFile(prog() + "five.lng", lngBytes(testTable()));
        NomYaz = 5;
        FailYaz = QStringLiteral("five.lng");
        zagrYazik();
        QCOMPARE(TekstYaz(0), QStringLiteral("Test ( Тест )"));
        QVERIFY(FailYazOtcheta.isEmpty());
        // The labels the table has no lines for stay Russian for a language of a file.
        QCOMPARE(std::get<2>(captions.last()), QStringLiteral("Выход"));
        QVERIFY(!YazIzm);
    }

    void refusedFileFallsBackToItsLanguage()
    {
        // A damaged file: one error box, then the built-in table of the file's
        // language number, captions and month names set from it.
        QStringList bad = testTable();
        // Text 200 is well inside the table, so many good lines come before the refusal and none
        // of them may remain in force.
        bad[200].clear();
        writeFile(prog() + "bad.lng", lngBytes(bad));
        for (int n : {0, 1, 2, 3, 4, 5}) {
            SbrosYazyka();
            // Makes sure the table checked below was set by this load and is not left from the
            // round before.
            UstTablicu({});
            boxes.clear();
            captions.clear();
            NomYaz = n;
            FailYaz = QStringLiteral("bad.lng");
            zagrYazik();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, errorText(201));
            QVERIFY(FailYaz.isEmpty());
            QCOMPARE(TekushayaTablica(), vstroennayaIliRus(n));
            // Month 12 in the genitive is text 329 + 12 = 341.
            QCOMPARE(MesRod[12], vstroennayaIliRus(n).at(341));
            QCOMPARE(ZagolovokProg, vstroennayaIliRus(n).at(390));
            QVERIFY(!captions.isEmpty());
        }
    }

    void generatedLanguageFileEqualsTable()
    {
        // The file the build writes: every line of the Russian table, empty texts as the
        // placeholder; it passes the loader's checks and gives the table back.
        const QStringList rus = VstroennayaTablica(0);
        const QByteArray b = TekstYazFaila(rus);
        QVERIFY(b.startsWith("\xFF\xFE"));
        // The length is given because the literal contains zero bytes and would otherwise end at
        // the first of them.
        QVERIFY(b.endsWith(QByteArray("\r\0\n\0", 4)));
        QStringList t;
        int plohaya = -1;
        QVERIFY(RazobratYazFail(b, t, plohaya));
        QCOMPARE(t.size(), kStrokYazyka);
        int zapolnitelei = 0;
        for (int i = 0; i < kStrokYazyka; ++i) {
            if (rus[i].isEmpty()) {
                // The loader refuses empty lines, so an empty text has to be written as a
                // placeholder to keep all later texts at their numbers.
                QCOMPARE(t[i], QString(QChar(kZapolnitel)));
                ++zapolnitelei;
            } else {
                QCOMPARE(t[i], rus[i]);
            }
        }
        QCOMPARE(zapolnitelei, 22);
        // Loaded as the language file, it sets the same captions as the built-in table.
        zagrYazik();
        // The captions of the built-in table are kept as the standard for the load from the file.
        const auto vstroennye = captions;
        captions.clear();
        writeFile(prog() + "VestSI23_rus.lng", b);
        FailYaz = QStringLiteral("VestSI23_rus.lng");
        zagrYazik();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(FailYaz, QStringLiteral("VestSI23_rus.lng"));
        // The table in force holds the placeholders as they were read, so it equals t and not the
        // built-in table.
        QCOMPARE(TekushayaTablica(), t);
        // The captions agree all the same, so no placeholder reaches the screen.
        QCOMPARE(captions, vstroennye);
    }

    // The clock is fixed at 09:07:03 on 5 January 2026, a Monday, so the exact texts can be
    // compared.
    void monthsAndWeekdaysFromTable()
    {
        // Dates in words and the status clock take the names of the loaded table.
        UstIstochnikVremeni([] { return VDni(QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3))); });
        writeFile(prog() + "t.lng", lngBytes(testTable()));
        FailYaz = QStringLiteral("t.lng");
        zagrYazik();
        QCOMPARE(MesRod[1], QStringLiteral("T330"));
        // The other two blocks of months: the nominative is text 341 + i, so December is 353, and
        // the prepositional is 353 + i, so June is 359.
        QCOMPARE(MesIm[12], QStringLiteral("T353"));
        QCOMPARE(MesPredl[6], QStringLiteral("T359"));
        QCOMPARE(DniNedeli[7], QStringLiteral("T372"));
        QCOMPARE(DataPropisyu(), QStringLiteral("5 T330 2026 T425"));
        // T329 is the word for today, T366 Monday, T330 January and T425 the word after the year.
        // Hours, minutes and seconds keep their leading zero.
        QCOMPARE(TekstStatusa(), QStringLiteral(" T329  T366  5 T330 2026 T425  09:07:03"));
        FailYaz.clear();
        zagrYazik();
        QCOMPARE(TekstStatusa(), QStringLiteral(" Сегодня  понедельник  5 января 2026 года  09:07:03"));
        UstIstochnikVremeni({});
    }

    void buttonsFollowTheTable()
    {
        // Yes/No/OK from the skin set of the language (Uzbek words for the pack's own
        // set of Uzbek); Cancel, Save and the file-name label from the table.
        zagrYazik();
        platform::ButtonTexts k = platform::buttonTexts();
        QCOMPARE(k.yes, QStringLiteral("&Да"));
        QCOMPARE(k.no, QStringLiteral("&Нет"));
        QCOMPARE(k.cancel, QStringLiteral("Отмена"));
        QCOMPARE(k.save, QStringLiteral("Сохранить"));
        QCOMPARE(k.fileName, QStringLiteral("Имя файла:"));
        // For these buttons only a text is required, not a certain wording.
        QVERIFY(!k.open.isEmpty() && !k.lookIn.isEmpty() && !k.fileType.isEmpty() && !k.ok.isEmpty());

        writeFile(prog() + "t.lng", lngBytes(testTable()));
        struct Case { int nom; const char *yes; };
        // The file is the same in all four cases, so a difference in the Yes button can only come
        // from the language number.
        const Case cases[] = {{0, "&Да"}, {1, "&Так"}, {2, "&Ҳа"}, {3, "&Так"}};
        for (const Case &c : cases) {
            NomYaz = c.nom;
            FailYaz = QStringLiteral("t.lng");
            zagrYazik();
            k = platform::buttonTexts();
            QCOMPARE(k.yes, QString::fromUtf8(c.yes));
            QCOMPARE(k.cancel, QStringLiteral("T122"));
            QCOMPARE(k.save, QStringLiteral("T12"));
            // The colon is added by the program and is not part of the table text.
            QCOMPARE(k.fileName, QStringLiteral("T129:"));
        }
        // For 0 to 3 the number alone decides, whatever the skin: 0 with the Ukrainian skin is
        // still "ru". Numbers 4 and 5 have no language of their own, so there the skin decides,
        // and 4 with the Ukrainian skin gives "uk".
        QCOMPARE(KodYazykaQt(0, kSkinTekstyUkr), QStringLiteral("ru"));
        QCOMPARE(KodYazykaQt(1, kSkinTekstyRus), QStringLiteral("uk"));
        QCOMPARE(KodYazykaQt(2, kSkinTekstyRus), QStringLiteral("uz"));
        QCOMPARE(KodYazykaQt(3, kSkinTekstyRus), QStringLiteral("be"));
        QCOMPARE(KodYazykaQt(4, kSkinTekstyUkr), QStringLiteral("uk"));
        QCOMPARE(KodYazykaQt(5, kSkinTekstyRus), QStringLiteral("ru"));
    }

    void exceptionInCaptionStepClearsFlag()
    {
        // Stands for a window that fails while it takes its caption. The exception must not leave
        // the load, or this test would end here.
        uiHooks().ustPodpis = [](const QString &, int, const QString &) { throw std::runtime_error("x"); };
        YazIzm = true;
        zagrYazik();
        // Cleared here, while a caption that is too long leaves it set, as
        // longLinesStopCaptionStep shows.
        QVERIFY(!YazIzm);
        QCOMPARE(TekstYaz(390), QStringLiteral("Внимание"));
    }

    void yazikTxtTextForm()
    {
        // Both lines are always written. An empty path still gets its line end, so the form of the
        // file does not depend on the setting.
        QCOMPARE(TekstYazikTxt(2, QString()), QByteArray("2\r\n\r\n"));
        // The path is stored with one byte for each Cyrillic letter, in code page 1251, and not as
        // UTF-8.
        QCOMPARE(TekstYazikTxt(0, QStringLiteral("Язык.lng")),
                 QByteArray("0\r\n\xDF\xE7\xFB\xEA.lng\r\n"));

        const QString p = prog() + "yazik.txt";
        NomYaz = 2;
        FailYaz.clear();
        SohrYazik(p);
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("2\r\n\r\n"));
        f.close();

        NomYaz = 1;
        // Cyrillic letters in the folder name have to survive the way through the one-byte form
        // and back.
        FailYaz = QStringLiteral("/opt/языки/ukr.lng");
        SohrYazik(p);
        int n = 0;
        QString fy;
        QVERIFY(ChitatYazikTxt(p, n, fy));
        QCOMPARE(n, 1);
        QCOMPARE(fy, FailYaz);

        // Line 1 no number: the path keeps line 1, the number is unchanged.
        writeFile(p, "abc\r\nx.lng\r\n");
        // A known value, to show that a failed read leaves the number alone.
        n = 3;
        QVERIFY(!ChitatYazikTxt(p, n, fy));
        QCOMPARE(n, 3);
        QCOMPARE(fy, QStringLiteral("abc"));
        // The installer's 4-byte form is no text number.
        writeFile(p, QByteArray("\x01\x00\x00\x00", 4));
        QVERIFY(!ChitatYazikTxt(p, n, fy));
        // One line only: empty path.
        writeFile(p, "3");
        QVERIFY(ChitatYazikTxt(p, n, fy));
        QCOMPARE(n, 3);
        QVERIFY(fy.isEmpty());
        QVERIFY(!ChitatYazikTxt(prog() + "none.txt", n, fy));

        // Writing into a folder that does not exist is ignored.
        SohrYazik(prog() + "no/such/folder/yazik.txt");
    }

    void mutatedFilesEndCleanly()
    {
        const QByteArray good = lngBytes(testTable());
        // The contract of the parser for any input: either a full table with every text between 1
        // and the maximum length, or an empty result together with the number of the bad line. A
        // partly filled result must not occur.
        auto check = [&](const QByteArray &b) {
            QStringList out;
            int bad = -1;
            if (RazobratYazFail(b, out, bad)) {
                QVERIFY(out.size() >= kStrokYazyka);
                for (const QString &s : out)
                    QVERIFY(s.size() >= 1 && s.size() <= kMaksDlinaTeksta);
            } else {
                QVERIFY(bad >= 0);
                QVERIFY(out.isEmpty());
            }
        };
        testsupport::forEachCut(good, check, 37);
        testsupport::forRandomDamage(good, check, 400, 8, 20240611);
        QRandomGenerator rng(20240611);
        // Through the loader: whatever the file, a usable table results.
        for (int round = 0; round < 20; ++round) {
            // A random cut, which below also gets one changed byte, so damage in the middle and a
            // missing end come together.
            QByteArray b = good.left(int(rng.bounded(good.size())));
            b[int(rng.bounded(qMax<qsizetype>(1, b.size())))] = char(rng.bounded(256));
            writeFile(prog() + "mut.lng", b);
            FailYaz = QStringLiteral("mut.lng");
            zagrYazik();
            // Whether the file was accepted or refused does not matter here; the program must not
            // be left without texts in either case.
            QVERIFY(TekushayaTablica().size() >= kStrokYazyka);
        }
    }

    void oversizedFileIsRejected()
    {
        QStringList t = testTable();
        // Each line takes 240 bytes without its line end, so this many lines pass the size limit
        // by themselves, even without the table before them.
        for (int i = 0; i < kMaksRazmerYazFaila / 240 + 10; ++i)
            t << QString(120, QLatin1Char('q'));
        writeFile(prog() + "big.lng", lngBytes(t));
        QStringList out;
        int bad = -1;
        QVERIFY(!ChitatYazFail(prog() + "big.lng", out, bad));
        // The lines of the table are good and the added ones are short enough, so the refusal can
        // only come from the size, and the line named lies after the required texts.
        QVERIFY(bad >= kStrokYazyka);
        QVERIFY(out.isEmpty());
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
