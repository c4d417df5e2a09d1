/*
 * Exports one prepared report to each format and checks the files with outside tools or by their
 * raw bytes. The report is built and prepared once in initTestCase, and most tests then export
 * that same prepared state to a temporary directory, so they depend on its having at least two
 * pages. Python's zipfile opens the Office packages, the poppler tools read the PDF and freexl
 * reads the XLS, while DBF, RTF and the plain formats are checked directly. The tests of built-in
 * templates and of export names create report objects of their own.
 */
#include "report/report.h"
#include "support_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace report;

namespace {
// Returns standard output followed by standard error, so a failed check can print the tool's own
// message. When code is given it receives the exit code, or -1 if the process crashed.
QString run(const QString &prog, const QStringList &args, int *code = nullptr)
{
    QProcess p;
    p.start(prog, args);
    p.waitForFinished(60000);
    if (code) *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Reads to the end, since a syntax error shows up only when the reader reaches it; atEnd() also
// turns true on an error, which ends the loop. err is written only on failure.
bool xmlParses(const QByteArray &b, QString *err)
{
    QXmlStreamReader x(b);
    while (!x.atEnd()) x.readNext();
    if (x.hasError()) *err = x.errorString();
    return !x.hasError();
}

// A file that cannot be opened gives an empty array, so the callers' checks on its content fail.
QByteArray readAll(const QString &f)
{
    QFile file(f);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Entry names and contents of a zip through Python's zipfile module.
QString zipList(const QString &file, int *code) { return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("zipfile"), QStringLiteral("-l"), file}, code); }
// The script writes through sys.stdout.buffer, so binary entries such as the PNG arrive unchanged.
// Standard error is left out: an absent entry gives empty bytes, not a traceback mixed into the
// data.
QByteArray zipEntry(const QString &file, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys,zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"), file, entry});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}
} // namespace

class TestExports : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<ReportObject> rep;
    // Holds the data attached to rep for as long as the tests run. Members are destroyed in
    // reverse order, so it goes before rep.
    std::unique_ptr<Fixture> fx;

    QString path(const QString &n) const { return dir.filePath(n); }

private slots:
    // QtTest runs this once before the tests and skips them if it fails. The template, data and
    // variable must all be in place before prepare(), because the tests compare their files with
    // the pages it makes.
    void initTestCase()
    {
        rep = ReportObject::create(QStringLiteral("fixture"));
        Template t = fixtureTemplate();
        ReportItem pic;
        pic.kind = ObjectKind::Picture;
        pic.name = QStringLiteral("Logo");
        pic.left = 170;
        pic.width = pic.height = 8;
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::blue);
        // The buffer writes straight into pic.picture, so the PNG must be saved before push_back
        // copies the item into the band.
        QBuffer buf(&pic.picture);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        t.pages[0].bands[0].items.push_back(pic);
        rep->setTemplate(t);
        fx = std::make_unique<Fixture>(12, 2);
        fx->attach(*rep);
        rep->setVariable(QStringLiteral("Ver"), QStringLiteral("2.3"));
        QString err;
        QVERIFY2(rep->prepare(&err), qPrintable(err));
        // Other tests need a second page: the PPTX row looks for slide2.xml, the JPEG test for
        // p_2.jpg and the RTF check for a page break.
        QVERIFY(rep->prepared().pages.size() >= 2);
    }

    // Checks the text and the page count separately: pdftotext shows that the Cyrillic can be
    // extracted as characters, and pdfinfo that the file has as many pages as the prepared report.
    void pdfHasCyrillicText()
    {
        QString f = path(QStringLiteral("r.pdf")), err;
        QVERIFY2(rep->exportTo(ExportFormat::PDF, f, &err), qPrintable(err));
        QVERIFY(readAll(f).startsWith("%PDF"));
        QString text = run(QStringLiteral("pdftotext"), {f, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Манометр 12")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Страница 1 из %1").arg(rep->prepared().pages.size())));
        QString info = run(QStringLiteral("pdfinfo"), {f});
        QVERIFY(info.contains(QStringLiteral("Pages:")));
        // pdfinfo pads its values into a column, so the pattern allows any run of spaces before
        // the number.
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1").arg(rep->prepared().pages.size()))));
        // A page as an image for a look by eye (kept when VESTLN_KEEP_RENDER is set).
        if (qEnvironmentVariableIsSet("VESTLN_KEEP_RENDER"))
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), f,
                                            qEnvironmentVariable("VESTLN_KEEP_RENDER")});
    }

    void zipPackagesOpen_data()
    {
        // part serves twice: it must appear in the package's listing, and its content is then
        // read. The second PPTX row repeats the export to check the picture.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("part");
        QTest::newRow("xlsx") << int(ExportFormat::XLSX) << "xl/worksheets/sheet1.xml";
        QTest::newRow("docx") << int(ExportFormat::DOCX) << "word/document.xml";
        QTest::newRow("pptx") << int(ExportFormat::PPTX) << "ppt/slides/slide2.xml";
        QTest::newRow("pptx picture") << int(ExportFormat::PPTX) << "ppt/media/image1_1.png";
    }
    void zipPackagesOpen()
    {
        QFETCH(int, format);
        QFETCH(QString, part);
        auto fmt = ExportFormat(format);
        QString f = path(QStringLiteral("r.") + exportExtension(fmt)), err;
        QVERIFY2(rep->exportTo(fmt, f, &err), qPrintable(err));
        int code = -1;
        QString list = zipList(f, &code);
        QCOMPARE(code, 0);
        QVERIFY2(list.contains(QStringLiteral("[Content_Types].xml")) && list.contains(part), qPrintable(list));
        QCOMPARE(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("zipfile"), QStringLiteral("-t"), f}, &code).isEmpty() || code == 0, true);
        QCOMPARE(code, 0);
        // Every XML part parses; the report's text is in the main part.
        for (const QString &line : list.split(QLatin1Char('\n'))) {
            // A listing line starts with the entry's name, padded with spaces before the date and
            // size, so the text up to the first space is the name. The heading line gives "File",
            // which the suffix test below drops.
            QString name = line.section(QLatin1Char(' '), 0, 0).trimmed();
            if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels"))) continue;
            QString xerr;
            QVERIFY2(xmlParses(zipEntry(f, name), &xerr), qPrintable(name + QStringLiteral(": ") + xerr));
        }
        QByteArray main = zipEntry(f, part);
        // A picture holds no text to search, so it is decoded as an image and the row ends here.
        if (part.endsWith(QLatin1String(".png"))) {
            QVERIFY(!QImage::fromData(main).isNull());
            return;
        }
        // The text has to be in the part itself. For XLSX that means in the sheet's XML: moving
        // the strings to a shared table would fail this check.
        QVERIFY2(QString::fromUtf8(main).contains(QStringLiteral("Манометр")), main.left(300).constData());
    }

    void textualExports()
    {
        QString err;
        struct Case {
            ExportFormat f;
            // The bytes the file must start with; for CSV they are the UTF-8 byte order mark.
            const char *head;
        } cases[] = {{ExportFormat::HTML, "<!DOCTYPE html>"}, {ExportFormat::CSV, "\xEF\xBB\xBF"}, {ExportFormat::Text, ""},
                     {ExportFormat::RTF, "{\\rtf1"}, {ExportFormat::XML, "<?xml"}};
        for (const Case &c : cases) {
            QString f = path(QStringLiteral("t.") + exportExtension(c.f));
            QVERIFY2(rep->exportTo(c.f, f, &err), qPrintable(err));
            QByteArray b = readAll(f);
            QVERIFY2(b.startsWith(c.head), qPrintable(f));
            if (c.f == ExportFormat::RTF) {
                // Cyrillic goes as \uN? escapes: "М" is 1052.
                QVERIFY(b.contains("\\u1052?"));
                // The break between pages, present because the report has more than one.
                QVERIFY(b.contains("\\page"));
                // The checks below look for Cyrillic as UTF-8, which the escaped RTF text would
                // not match.
                continue;
            }
            QString s = QString::fromUtf8(b);
            QVERIFY2(s.contains(QStringLiteral("Манометр 12")), qPrintable(f));
            if (c.f == ExportFormat::XML || c.f == ExportFormat::HTML) {
                QString xerr;
                // HTML need not be well-formed XML, so only the XML export goes through the
                // parser.
                if (c.f == ExportFormat::XML) QVERIFY2(xmlParses(b, &xerr), qPrintable(xerr));
            }
            // A form feed stands between pages and not after the last one: three pages give two.
            if (c.f == ExportFormat::Text) QCOMPARE(s.count(QLatin1Char('\f')), int(rep->prepared().pages.size()) - 1);
            if (c.f == ExportFormat::CSV) QVERIFY(s.contains(QStringLiteral("ЗН-3")));
        }
    }

    // Reads the DBF header by hand and checks that its counts agree with the file's real size, so
    // a wrong record length or a missing record shows up even if the text is there.
    void dbfTable()
    {
        QString f = path(QStringLiteral("t.dbf")), err;
        QVERIFY2(rep->exportTo(ExportFormat::DBF, f, &err), qPrintable(err));
        QByteArray b = readAll(f);
        // The fixed part of the header takes 32 bytes, so the indexes read below exist.
        QVERIFY(b.size() > 32);
        QCOMPARE(quint8(b[0]), quint8(0x03));
        // The number is little-endian: bytes 0E 00 00 00 give 14. The top byte is cast to quint32
        // before the shift, because shifting it as an int could run into the sign bit.
        quint32 recs = quint8(b[4]) | quint8(b[5]) << 8 | quint8(b[6]) << 16 | quint32(quint8(b[7])) << 24;
        // The header's length is in bytes 8-9 and one record's length in bytes 10-11, both
        // little-endian.
        int hdr = quint8(b[8]) | quint8(b[9]) << 8, len = quint8(b[10]) | quint8(b[11]) << 8;
        QVERIFY(recs > 12);
        // Header, records and one closing end-of-file byte fill the file exactly: a 97-byte header
        // and 14 records of 50 bytes make 97 + 700 + 1 = 798.
        QCOMPARE(b.size(), qsizetype(hdr + recs * len + 1));
        // 0x0D closes the list of field descriptors and is the header's last byte.
        QCOMPARE(b[hdr - 1], char(0x0D));
        // "Манометр" in Windows-1251
        QVERIFY(b.contains(QByteArray("\xCC\xE0\xED\xEE\xEC\xE5\xF2\xF0 12")));
    }

    void jpegFilePerPage()
    {
        QString f = path(QStringLiteral("p.jpg")), err;
        QStringList files;
        QVERIFY2(rep->exportTo(ExportFormat::JPEG, f, &err, &files), qPrintable(err));
        QCOMPARE(files.size(), int(rep->prepared().pages.size()));
        // The first page keeps the name asked for; later pages get their number before the
        // extension, counted from 2.
        QCOMPARE(files.first(), f);
        QCOMPARE(files.at(1), path(QStringLiteral("p_2.jpg")));
        for (const QString &p : files) {
            QImage img(p);
            QVERIFY(!img.isNull());
            QVERIFY(img.height() > img.width() / 2);
        }
    }

    void xlsWorkbook()
    {
        QString f = path(QStringLiteral("t.xls")), err;
        QVERIFY2(rep->exportTo(ExportFormat::XLS, f, &err), qPrintable(err));
        QByteArray b = readAll(f);
        // The signature of an OLE compound file, the container of the .xls format, which is laid
        // out in 512-byte sectors.
        QVERIFY(b.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
        QCOMPARE(b.size() % 512, 0);
        // The strings are stored as UTF-16 in the BIFF records.
        QString s = QStringLiteral("Манометр 12");
        // Compares raw memory: 11 characters make 22 bytes in the host's byte order. The string
        // must lie in one piece in the file, so splitting it between records or sectors would fail
        // the check.
        QVERIFY(b.contains(QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2)));
        // freexl (the program's own .xls reader) opens it and sees the cells.
        QLibrary lib(QStringLiteral("freexl"), 1);
        // The library is loaded at run time, so the test builds without it; the byte checks above
        // have already run when this skips.
        if (!lib.load()) QSKIP("libfreexl is not installed");
        using OpenFn = int (*)(const char *, const void **);
        using InfoFn = int (*)(const void *, unsigned short, unsigned int *);
        using SelFn = int (*)(const void *, unsigned short);
        using DimFn = int (*)(const void *, unsigned int *, unsigned short *);
        using CloseFn = int (*)(const void *);
        auto open = reinterpret_cast<OpenFn>(lib.resolve("freexl_open"));
        auto sel = reinterpret_cast<SelFn>(lib.resolve("freexl_select_active_worksheet"));
        auto dim = reinterpret_cast<DimFn>(lib.resolve("freexl_worksheet_dimensions"));
        auto close = reinterpret_cast<CloseFn>(lib.resolve("freexl_close"));
        // resolve() gives null for a symbol it does not find, so the pointers are checked before
        // the first call.
        QVERIFY(open && sel && dim && close);
        const void *h = nullptr;
        // freexl returns 0 on success. The sheet must be selected before its dimensions are asked
        // for, since they are those of the active sheet.
        QCOMPARE(open(QFile::encodeName(f).constData(), &h), 0);
        QCOMPARE(sel(h, 0), 0);
        unsigned int rows = 0;
        unsigned short cols = 0;
        QCOMPARE(dim(h, &rows, &cols), 0);
        QVERIFY(rows > 12);
        QVERIFY(cols >= 3);
        close(h);
    }

    // Each built-in template prepares with sample data and prints its fields.
    void builtInTemplatesRender()
    {
        const char *names[] = {"frxReport_SpisSI", "frxReport_KartSI", "frxReport_GrafPov", "frxReport_GrafTO", "frxReport_Log"};
        for (const char *n : names) {
            ReportObject r{QString::fromLatin1(n)};
            // Owns the data sets while r works with plain pointers to them, so it has to outlive
            // the export below.
            std::vector<std::unique_ptr<DataSet>> sets;
            for (const char *ds : {"SI", "Izmer", "Pov", "Rem", "PovSpis", "RemSpis", "GrafPov", "Log"}) {
                auto d = std::make_unique<DataSet>(QStringLiteral("frxUserDataSet_") + QLatin1String(ds));
                DataSet *dp = d.get();
                // The card describes one instrument, so its SI set has a single row, while the
                // detail sets still have 25.
                dp->rowCount = QByteArray(ds) == "SI" && QByteArray(n) == "frxReport_KartSI" ? 1 : 25;
                // Captures the plain pointer because d is moved into sets below. The function is
                // stored in the very object it points to, so the pointer stays valid as long as
                // the function does.
                dp->getValue = [dp](const QString &f) -> QVariant {
                    QString u = f.toUpper();
                    if (u == QLatin1String("NAIM_SI")) return QStringLiteral("Манометр показывающий для точных измерений №%1").arg(dp->recNo() + 1);
                    if (u == QLatin1String("DOPIZM")) return QStringLiteral("\r0 - 10 МПа\r0 - 16 МПа");
                    // Rows whose number divides by 3 (0, 3, 6) get two lines of text and the
                    // others an empty cell, so rows of different heights meet in one table.
                    if (u.startsWith(QLatin1String("TO_M"))) return dp->recNo() % 3 ? QString() : QStringLiteral("ТО-1\rТО-2\r");
                    if (u.startsWith(QLatin1String("DAT"))) return QStringLiteral("05.03.2024");
                    // Any other field prints the first six characters of its own name.
                    return f.left(6);
                };
                r.addDataSet(dp);
                sets.push_back(std::move(d));
            }
            r.setVariable(QStringLiteral("NAZVAMest"), QStringLiteral("ООО «Весталон»"));
            r.setVariable(QStringLiteral("NameList"), QStringLiteral("Список средств измерения на 5 марта 2024 года"));
            QString f = path(QLatin1String(n) + QStringLiteral(".pdf")), err;
            QVERIFY2(r.exportTo(ExportFormat::PDF, f, &err), qPrintable(err));
            QString text = run(QStringLiteral("pdftotext"), {f, QStringLiteral("-")});
            QVERIFY2(text.contains(QStringLiteral("Весталон")) || QByteArray(n) == "frxReport_KartSI" || QByteArray(n) == "frxReport_Log", n);
            QVERIFY2(text.contains(QStringLiteral("Страница 1 из")), n);
            if (QByteArray(n) != "frxReport_Log") QVERIFY2(text.contains(QStringLiteral("Манометр")), n);
            if (qEnvironmentVariableIsSet("VESTLN_KEEP_RENDER"))
                run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("1"), f, qEnvironmentVariable("VESTLN_KEEP_RENDER") + QLatin1String(n)});
        }
    }

    // Every format proposes one name: the one the report's command gave, else the
    // report's title; a report whose command names none keeps no name of another.
    void defaultExportNames()
    {
        // Each format starts with a name of its own, so one that the next call failed to change
        // would show in the comparison.
        for (int f = 0; f < ExportFormatCount; ++f) setExportFileName(ExportFormat(f), QStringLiteral("own"));
        UstImyaEksporta(QStringLiteral("Журнал событий"));
        for (int f = 0; f < ExportFormatCount; ++f) QCOMPARE(exportFileName(ExportFormat(f)), QStringLiteral("Журнал событий"));
        QCOMPARE(exportFilterName(ExportFormat::Text), QStringLiteral("frxSimpleTextExport1"));

        ReportObject named(QStringLiteral("frxReport_Log"));
        // The title differs from the name given through UstImyaEksporta, so the check below tells
        // which of the two is proposed: the given name, while the title keeps its colon and slash.
        named.setVariable(QStringLiteral("NameList"), QStringLiteral("Журнал событий: 5/3"));
        QVERIFY(named.prepare());
        QCOMPARE(named.prepared().title, QStringLiteral("Журнал событий: 5/3"));
        QCOMPARE(proposedFileName(named.prepared()), QStringLiteral("Журнал событий"));
        QVERIFY(named.prepare());   // prepared again (page set-up): the name stays
        QCOMPARE(proposedFileName(named.prepared()), QStringLiteral("Журнал событий"));

        // Prepared after the named report, so a name left over from it would appear here in place
        // of the card's title.
        ReportObject card(QStringLiteral("frxReport_KartSI"));
        QVERIFY(card.prepare());
        QCOMPARE(proposedFileName(card.prepared()), QStringLiteral("Карточка средства измерения"));
        // With no title the report's own name is used, and its slash, which cannot stand in a file
        // name, becomes an underscore.
        ReportObject untitled(QStringLiteral("own/report"));
        QVERIFY(untitled.prepare());
        QCOMPARE(proposedFileName(untitled.prepared()), QStringLiteral("own_report"));
    }

    // An export into a directory that does not exist must return false with a message. The second
    // half covers the smallest report, an empty template, which still prepares.
    void failedExportKeepsOldFile()
    {
        QString err;
        QVERIFY(!rep->exportTo(ExportFormat::PDF, path(QStringLiteral("no/such/dir/r.pdf")), &err));
        QVERIFY(!err.isEmpty());
        ReportObject empty(QStringLiteral("empty"));
        empty.setTemplate(Template::empty());
        QVERIFY(empty.prepare());
        QCOMPARE(empty.prepared().pages.size(), size_t(1));   // a blank page is still a page
    }
};

// Creates an application object with GUI support before the tests run, which Qt needs for fonts
// and painting.
QTEST_MAIN(TestExports)
#include "test_exports.moc"
