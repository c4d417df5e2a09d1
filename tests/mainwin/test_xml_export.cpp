// The verification-results file: its document, escaping, the missing-field and
// conclusion rules, the file choice, the safe write and the menu item.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/language.h"
#include "core/records.h"
#include "core/settings.h"
#include "mainwin/main_window.h"
#include "mainwin/xml_export.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Only the name is filled in; the other fields keep their defaults, so a test sets just the fields
// it is about. The caller owns the record and moves it into SpisSI.
std::unique_ptr<AListSI> zapis(const QString &naim)
{
    auto r = std::make_unique<AListSI>();
    r->Naim_SI = naim;
    return r;
}

// The master list and a first-tab view of copies pointing at it.
void spiski()
{
    // Copy i gets PozLis = i, its master's index in SpisSI. Call this after SpisSI is filled,
    // because records pushed later have no copy in SpisSI1.
    SpisSI1.clear();
    for (int i = 0; i < int(SpisSI.size()); ++i) {
        SpisSI1.push_back(NovayaKopiyaSI(*SpisSI[size_t(i)]));
        SpisSI1.back()->PozLis = i;
    }
}

// Returns an empty string for a well-formed document and "bad" otherwise, so callers test
// isEmpty(). It needs the xmllint program on the path and checks well-formedness only, since no
// schema is passed. The messages go to vyvod if it is given.
QString xmllint(const QByteArray &doc, QString *vyvod = nullptr)
{
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("a.xml"));
    QFile out(f);
    out.open(QIODevice::WriteOnly);
    out.write(doc);
    // Closing flushes the buffered bytes; without it the other process could read a short file.
    out.close();
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f});
    p.waitForFinished(20000);
    if (vyvod)
        *vyvod = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode() == 0 && p.exitStatus() == QProcess::NormalExit ? QString() : QStringLiteral("bad");
}

// Texts of the elements with the given name, in document order.
QStringList teksty(const QByteArray &doc, const QString &imya)
{
    // The name must carry its prefix, as in gost:miOwner, because it is compared with
    // qualifiedName(). Ask only for elements without children: readElementText() treats a child
    // element as an error. It also undoes the escaping, so the results compare with the original
    // texts. A parse error ends the loop early and gives a shorter list.
    QStringList r;
    QXmlStreamReader x(doc);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.qualifiedName() == imya)
            r << x.readElementText();
    }
    return r;
}

// The element names under each gost:result, one list per result.
QList<QStringList> struktura(const QByteArray &doc)
{
    // The list is flat: nesting is lost and only document order remains. Elements met before the
    // first gost:result, such as the gost:application root, are dropped because r is still empty
    // then.
    QList<QStringList> r;
    QXmlStreamReader x(doc);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.qualifiedName() == QLatin1String("gost:result"))
            r.append(QStringList());
        else if (!r.isEmpty())
            r.last() << x.qualifiedName().toString();
    }
    return r;
}

} // namespace

// The code under test works on global lists, PutDan and replaceable handlers, so the tests share
// state. They push into SpisSI without clearing it first and count on init() for an empty start.
class TestXmlExport : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        platform::resetBeepCount();
        otkrytie = OtkrytFailFIFHook();
    }
    // Runs even when a check has failed and left the test early. The handlers capture the test's
    // local variables by reference, so they must be gone before another test can call them.
    void cleanup()
    {
        platform::setSaveFileHandler({});
        platform::setDialogHandler({});
        OtkrytFailFIFHook() = otkrytie;
    }
    void polnyiDokument();
    void pustyePolyaIZaklyuchenie_data();
    void pustyePolyaIZaklyuchenie();
    void ekranirovanie();
    void masterCherezPozLis();
    void vyborFailaIZapis();
    void oshibkaZapisi();
    void punktMenyuPoZakladke();

private:
    // The opening hook as it was before the test, kept by init() and put back by cleanup().
    std::function<void(const QString &)> otkrytie;
};

void TestXmlExport::polnyiDokument()
{
    auto r = zapis(QStringLiteral("Манометр"));
    r->GosR = QStringLiteral("12345-67");
    r->ZAV_NOM = QStringLiteral("A1");
    r->INV_NOM = QStringLiteral("И-7");
    // Only the year of this date reaches the document: 17 June 2015 becomes manufactureYear 2015.
    // The two verification dates below are written in full with a +03:00 offset.
    r->DAT_IZG = VDen(QDate(2015, 6, 17));
    r->Tip_SI = QStringLiteral("МП-100");
    r->NmHoz = QStringLiteral("Цех 1");
    r->DAT_POV = VDen(QDate(2024, 3, 5));
    r->DatSl_Pov = VDen(QDate(2025, 3, 4));
    r->Zakl_Pov = QStringLiteral("годен");
    // This one number is expected twice, as certNum inside gost:applicable and as docTitle after
    // it.
    r->N_PROTOKL = QStringLiteral("П-9");
    r->N_KLEYMA = QStringLiteral("К-2");
    r->FIO_Pov = QStringLiteral("Иванов И.И.");
    SpisSI.push_back(std::move(r));
    spiski();
    const QByteArray doc = DokumentFIF(SpisSI1);
    const QString ozhid = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<gost:application xmlns:gost=\"urn://fgis-arshin.gost.ru/module-verifications/import/2020-06-19\">\n"
        "\t<gost:result>\n"
        "\t\t<gost:miInfo>\n"
        "\t\t\t<gost:singleMI>\n"
        "\t\t\t\t<gost:mitypeNumber>12345-67</gost:mitypeNumber>\n"
        "\t\t\t\t<gost:crtmitypeTitle>Манометр</gost:crtmitypeTitle>\n"
        "\t\t\t\t<gost:manufactureNum>A1</gost:manufactureNum>\n"
        "\t\t\t\t<gost:inventoryNum>И-7</gost:inventoryNum>\n"
        "\t\t\t\t<gost:manufactureYear>2015</gost:manufactureYear>\n"
        "\t\t\t\t<gost:modification>МП-100</gost:modification>\n"
        "\t\t\t</gost:singleMI>\n"
        "\t\t</gost:miInfo>\n"
        "\t\t<gost:signCipher>zzz</gost:signCipher>\n"
        "\t\t<gost:miOwner>Цех 1</gost:miOwner>\n"
        "\t\t<gost:vrfDate>2024-03-05+03:00</gost:vrfDate>\n"
        "\t\t<gost:validDate>2025-03-04+03:00</gost:validDate>\n"
        "\t\t<gost:applicable>\n"
        "\t\t\t<gost:certNum>П-9</gost:certNum>\n"
        "\t\t\t<gost:stickerNum>К-2</gost:stickerNum>\n"
        "\t\t\t<gost:signPass>False</gost:signPass>\n"
        "\t\t\t<gost:signMi>False</gost:signMi>\n"
        "\t\t</gost:applicable>\n"
        "\t\t<gost:docTitle>П-9</gost:docTitle>\n"
        "\t\t<gost:metrologist>Иванов И.И.</gost:metrologist>\n"
        "\t</gost:result>\n"
        "</gost:application>");
    // trimmed() forgives white space around the document, such as a final line break. Inside it,
    // element order, tabs and line breaks must match exactly.
    QCOMPARE(QString::fromUtf8(doc).trimmed(), ozhid);
    QString v;
    QVERIFY2(xmllint(doc, &v).isEmpty(), qPrintable(v));
}

// The conclusion is compared exactly. "годен" gives gost:applicable even without a protocol
// number. "Годен" with a capital, or "годен " with a trailing space, gives gost:inapplicable when
// there is a number and neither block when there is none.
void TestXmlExport::pustyePolyaIZaklyuchenie_data()
{
    QTest::addColumn<QString>("zakl");
    QTest::addColumn<QString>("protokol");
    QTest::addColumn<QStringList>("elementy");
    // These three elements come out even for a record with no other data, so each row's list
    // starts with them.
    const QStringList mi{QStringLiteral("gost:miInfo"), QStringLiteral("gost:singleMI"),
                         QStringLiteral("gost:signCipher")};
    QTest::newRow("годен без протокола")
        << QStringLiteral("годен") << QString()
        << mi + QStringList{"gost:applicable", "gost:signPass", "gost:signMi"};
    QTest::newRow("Годен с протоколом")
        << QStringLiteral("Годен") << QStringLiteral("7")
        << mi + QStringList{"gost:inapplicable", "gost:noticeNum", "gost:docTitle"};
    QTest::newRow("годен с пробелом") << QStringLiteral("годен ") << QStringLiteral("7")
                                      << mi + QStringList{"gost:inapplicable", "gost:noticeNum", "gost:docTitle"};
    QTest::newRow("Годен без протокола") << QStringLiteral("Годен") << QString() << mi;
    QTest::newRow("пусто") << QString() << QString() << mi;
}

void TestXmlExport::pustyePolyaIZaklyuchenie()
{
    QFETCH(QString, zakl);
    QFETCH(QString, protokol);
    QFETCH(QStringList, elementy);
    auto r = std::make_unique<AListSI>();
    r->Zakl_Pov = zakl;
    r->N_PROTOKL = protokol;
    // No row lists gost:vrfDate, so this value has to leave the element out rather than produce a
    // wrong date.
    r->DAT_POV = 9999;   // not a set date
    SpisSI.push_back(std::move(r));
    const QByteArray doc = DokumentFIF(SpisSI);
    QCOMPARE(struktura(doc), QList<QStringList>{elementy});
    QVERIFY(xmllint(doc).isEmpty());
    // Both rows with a number have a conclusion other than the exact "годен", so the number is
    // looked for in noticeNum and not in certNum.
    if (!protokol.isEmpty())
        QCOMPARE(teksty(doc, QStringLiteral("gost:noticeNum")), QStringList{protokol});
    // struktura() can't show nesting, so this checks separately that singleMI is empty and closed
    // before signCipher.
    QVERIFY(doc.contains("<gost:singleMI/>"));
}

void TestXmlExport::ekranirovanie()
{
    // The name mixes a tag, quotes, a ready-made entity, a CDATA end and the closing tag of the
    // result itself. The "&amp;" must come back as those five characters, so its ampersand has to
    // be escaped again.
    const QString zlo = QStringLiteral("<a href=\"x\">&amp; ' ]]> </gost:result>");
    auto r = zapis(zlo);
    r->NmHoz = QStringLiteral("ООО \"Рога & Копыта\"");
    // XML 1.0 allows none of these four even as character references: two control characters,
    // U+FFFF and a lone surrogate. They have to be dropped, which leaves "Петров П.".
    r->FIO_Pov = QStringLiteral("Петров\x01\x1b П.") + QChar(0xFFFF) + QChar(0xD800);
    // The emoji is a surrogate pair in a QString. A filter that dropped every surrogate, not just
    // unpaired ones, would lose it.
    r->ZAV_NOM = QStringLiteral("№ 5 😀");
    SpisSI.push_back(std::move(r));
    const QByteArray doc = DokumentFIF(SpisSI);
    QString v;
    QVERIFY2(xmllint(doc, &v).isEmpty(), qPrintable(v + QString::fromUtf8(doc)));
    QCOMPARE(teksty(doc, QStringLiteral("gost:crtmitypeTitle")), QStringList{zlo});
    QCOMPARE(teksty(doc, QStringLiteral("gost:miOwner")), QStringList{"ООО \"Рога & Копыта\""});
    QCOMPARE(teksty(doc, QStringLiteral("gost:metrologist")), QStringList{"Петров П."});
    QCOMPARE(teksty(doc, QStringLiteral("gost:manufactureNum")), QStringList{"№ 5 😀"});
    // The closing tag inside the name has not split the record into two results.
    QCOMPARE(struktura(doc).size(), 1);
}

void TestXmlExport::masterCherezPozLis()
{
    for (int i = 0; i < 3; ++i) {
        SpisSI.push_back(zapis(QStringLiteral("СИ %1").arg(i)));
        SpisSI.back()->ID_SI = 10 + i;
    }
    // The second tab shows two of them, in its own order; a stale copy reads its master.
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[2]));
    // PozLis is a position in SpisSI, not an ID: this record has ID_SI 12 but position 2.
    SpisSI2.back()->PozLis = 2;
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[0]));
    SpisSI2.back()->PozLis = 0;
    // The change comes after the copy was made, so the copy still holds "СИ 0" and the new name
    // can only come from the master.
    SpisSI[0]->Naim_SI = QStringLiteral("СИ 0 новое");
    QCOMPARE(teksty(DokumentFIF(SpisSI2), QStringLiteral("gost:crtmitypeTitle")),
             (QStringList{"СИ 2", "СИ 0 новое"}));
    // A copy whose master is gone is still written as shown.
    SpisSI2.back()->PozLis = 77;
    // Position 77 is outside the three-record master list, so the copy's own, older name is
    // written.
    QCOMPARE(teksty(DokumentFIF(SpisSI2), QStringLiteral("gost:crtmitypeTitle")),
             (QStringList{"СИ 2", "СИ 0"}));
}

// The steps build on each other: an empty list, a cancelled choice, then a real save over the same
// file.
void TestXmlExport::vyborFailaIZapis()
{
    QTemporaryDir d;
    const QString fail = d.filePath(QStringLiteral("fif.xml"));
    QFile star(fail);
    QVERIFY(star.open(QIODevice::WriteOnly));
    // 5000 bytes is far longer than a one-record document, so a leftover tail would show after the
    // save. The size also proves that cancelling left the file alone.
    star.write(QByteArray(5000, 'x'));
    star.close();
    PutDan = QStringLiteral("/nachalo");
    int voprosov = 0;
    platform::SaveFileRequest zapros;
    QString otvet;
    // An empty otvet plays the user cancelling. It is captured by reference, so setting it later
    // turns the same handler into one that picks a file.
    platform::setSaveFileHandler([&](const platform::SaveFileRequest &r, QString *p) {
        ++voprosov;
        zapros = r;
        if (otvet.isEmpty())
            return false;
        *p = otvet;
        return true;
    });
    int okon = 0;
    platform::setDialogHandler([&](const platform::BoxRequest &) {
        ++okon;
        return platform::Answer::Ok;
    });
    QStringList otkryto;
    // Records the path instead of opening the file, so no outside program starts.
    OtkrytFailFIFHook() = [&](const QString &f) { otkryto << f; };

    // An empty list asks nothing.
    SozdatFailFIF(SpisSI1);
    QCOMPARE(voprosov, 0);

    SpisSI.push_back(zapis(QStringLiteral("Весы")));
    spiski();
    // Cancelled: nothing written, nothing opened, the folder kept.
    SozdatFailFIF(SpisSI1);
    QCOMPARE(voprosov, 1);
    QCOMPARE(zapros.caption, TekstYaz(12) + QStringLiteral(" XML"));
    QCOMPARE(zapros.folder, QStringLiteral("/nachalo"));
    QVERIFY(zapros.filter.contains(QStringLiteral("*.xml")));
    QCOMPARE(PutDan, QStringLiteral("/nachalo"));
    QCOMPARE(QFileInfo(fail).size(), 5000);
    QVERIFY(otkryto.isEmpty());

    // An existing file is replaced without a question, then opened with a beep.
    otvet = fail;
    const int bip = platform::beepCount();
    SozdatFailFIF(SpisSI1);
    QCOMPARE(okon, 0);
    QCOMPARE(otkryto, QStringList{fail});
    // A successful choice moves the remembered folder to that of the chosen file; the cancelled
    // one above left it as it was.
    QCOMPARE(PutDan, QFileInfo(fail).absolutePath());
    QVERIFY(platform::beepCount() > bip);
    QFile f(fail);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray doc = f.readAll();
    QCOMPARE(doc, DokumentFIF(SpisSI1));
    QCOMPARE(teksty(doc, QStringLiteral("gost:crtmitypeTitle")), QStringList{"Весы"});
    // No temporary file is left beside it.
    QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{"fif.xml"});
}

void TestXmlExport::oshibkaZapisi()
{
    QTemporaryDir d;
    SpisSI.push_back(zapis(QStringLiteral("Весы")));
    // The folder "net" is never created, so the file can't be written whatever rights the test
    // runs with.
    const QString fail = d.filePath(QStringLiteral("net/fif.xml"));
    platform::setSaveFileHandler([&](const platform::SaveFileRequest &, QString *p) {
        *p = fail;
        return true;
    });
    QStringList okna;
    platform::setDialogHandler([&](const platform::BoxRequest &r) {
        okna << r.text;
        return platform::Answer::Ok;
    });
    QStringList otkryto;
    OtkrytFailFIFHook() = [&](const QString &f) { otkryto << f; };
    SozdatFailFIF(SpisSI);
    QCOMPARE(okna.size(), 1);
    QVERIFY(okna[0].contains(fail));
    QVERIFY(otkryto.isEmpty());
    QVERIFY(!QFile::exists(fail));

    // A directory in place of the file: the save fails and the directory stays.
    const QString papka = d.filePath(QStringLiteral("papka.xml"));
    QVERIFY(QDir().mkpath(papka));
    QString oshibka;
    // Called directly, the writer reports failure by its result and the error text, without going
    // through the file choice.
    QVERIFY(!ZapisatFailFIF(papka, DokumentFIF(SpisSI), &oshibka));
    QVERIFY(!oshibka.isEmpty());
    QVERIFY(QFileInfo(papka).isDir());
}

void TestXmlExport::punktMenyuPoZakladke()
{
    TAForm1 w;
    for (int i = 0; i < 3; ++i) {
        SpisSI.push_back(zapis(QStringLiteral("СИ %1").arg(i)));
        SpisSI.back()->ID_SI = 10 + i;
    }
    spiski();
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[1]));
    SpisSI2.back()->PozLis = 1;
    QTemporaryDir d;
    const QString fail = d.filePath(QStringLiteral("f.xml"));
    platform::setSaveFileHandler([&](const platform::SaveFileRequest &, QString *p) {
        *p = fail;
        return true;
    });
    OtkrytFailFIFHook() = [](const QString &) {};
    // Reads the file afresh on each call, because both menu runs write to the same path.
    auto prochest = [&] {
        QFile f(fail);
        f.open(QIODevice::ReadOnly);
        return teksty(f.readAll(), QStringLiteral("gost:crtmitypeTitle"));
    };
    QAction *a = w.punkt(QStringLiteral("M_FailFIF"));
    QVERIFY(a);
    // Tab 1 exports SpisSI2 and tab 0 exports SpisSI1. The single name is expected first and three
    // names after it, so the second run must really replace the file.
    w.PageControl->setCurrentIndex(1);
    a->trigger();
    QCOMPARE(prochest(), QStringList{"СИ 1"});
    w.PageControl->setCurrentIndex(0);
    a->trigger();
    QCOMPARE(prochest(), (QStringList{"СИ 0", "СИ 1", "СИ 2"}));
}

QTEST_MAIN(TestXmlExport)
#include "test_xml_export.moc"
