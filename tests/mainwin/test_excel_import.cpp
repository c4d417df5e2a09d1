// Import of instruments from an .xls workbook: the reader, the column layout and
// conversions, the command with its rights, dialog and messages, damaged workbooks.
#include "core/app_state.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "mainwin/excel_import.h"
#include "core/workbook/excel_workbook.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Cells: a string, a number, {"date": "yyyy-mm-dd"} or {"formula": "..."}; null leaves it empty.
const char *kSkript = R"PY(
import sys, json, datetime, xlwt
rows = json.load(open(sys.argv[2], encoding='utf-8'))
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Sheet1')
ws2 = None
fmt = xlwt.easyxf(num_format_str='DD.MM.YYYY')
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v is None:
            continue
        if isinstance(v, dict) and 'date' in v:
            ws.write(r, c, datetime.datetime.strptime(v['date'], '%Y-%m-%d'), fmt)
        elif isinstance(v, dict) and 'formula' in v:
            ws.write(r, c, xlwt.Formula(v['formula']))
        else:
            ws.write(r, c, v)
wb.add_sheet('Second').write(0, 0, 'not read')
wb.save(sys.argv[1])
)PY";

// Row 1 of the sheet. It spans all 32 columns, and the import must not turn it into an instrument.
QJsonArray zagolovok()
{
    QJsonArray h;
    for (int c = 1; c <= 32; ++c)
        h.append(QStringLiteral("Колонка %1").arg(c));
    return h;
}

} // namespace

// Rows go from JSON through a Python script into a real .xls file, which is then read either
// directly (ChitatListExcel, then ImportExcelStroki) or through the window's import command. The
// tests share the program's global state, so init rebuilds it together with the window and cleanup
// tears it down. Message boxes and the file dialog are replaced by handlers that record the
// requests and give prepared answers.
class TestExcelImport : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<TAForm1> w_;
    // Texts of the boxes shown so far, in order; an empty list proves that the command stayed
    // silent.
    QStringList boxes_;
    std::vector<platform::OpenFileRequest> zaprosy_;
    // Path the replaced file dialog returns; empty means the user cancelled.
    QString otvet_;
    // Numbers the workbooks so that several in one run do not overwrite one another.
    int n_ = 0;

    // Writes a workbook with the header row and the given rows; returns its path.
    QString kniga(const std::vector<QJsonArray> &rows)
    {
        QJsonArray all;
        // The header takes sheet row 1, so rows[0] becomes row 2, the first row the import reads.
        all.append(zagolovok());
        for (const auto &r : rows)
            all.append(r);
        // The counter is raised here only; the next statement reuses it, so k1.json belongs to
        // k1.xls.
        const QString json = dir_.filePath(QStringLiteral("k%1.json").arg(++n_));
        const QString put = dir_.filePath(QStringLiteral("k%1.xls").arg(n_));
        QFile f(json);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QJsonDocument(all).toJson());
        // Closing flushes the data before the script opens the file.
        f.close();
        QProcess p;
        // With -c the script text is not counted as an argument, so put arrives as argv[1] and
        // json as argv[2].
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QString::fromUtf8(kSkript), put, json});
        // A missing interpreter or xlwt module ends here. The empty path returned is what the
        // callers check before they read.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            qWarning() << p.readAllStandardError();
            return {};
        }
        return put;
    }

    // Builds a row from pairs of 1-based column and value: {15, 0} fills index 14. Columns not
    // named stay null, and the script writes no cell for them, which differs from a cell holding
    // 0.
    static QJsonArray stroka(std::initializer_list<std::pair<int, QJsonValue>> cells)
    {
        QJsonArray r;
        for (int c = 0; c < 32; ++c)
            r.append(QJsonValue());
        for (const auto &[col, v] : cells)
            r[col - 1] = v;
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Closing the window saves and touches the autostart folder: keep it all here.
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }

    void init()
    {
        SbrosSostoyaniya();
        SbrosNastroek();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        UstNazvPolei();
        NazvKolonok();
        // PutProg carries the trailing slash, TekPapka does not.
        PutProg = dir_.path() + QLatin1Char('/');
        TekPapka = dir_.path();
        w_ = std::make_unique<TAForm1>();
        UstKolonki(w_.get());
        PutDan = dir_.path();
        // Ready state, role 4 and right 1 together open the import command;
        // rightsCancelAndUnreadable breaks them one at a time.
        ZapuskGotov = true;
        RolPolz = 4;
        PravaPolz = 1;
        // Two distinct values, so that a mix-up of ID_U and ID_M in the imported instruments would
        // show.
        IDPolz = 17;
        IDMestaPolz = 23;
        boxes_.clear();
        zaprosy_.clear();
        otvet_.clear();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes_ << r.text.trimmed();
            return platform::Answer::Ok;
        });
        platform::setOpenFileHandler([this](const platform::OpenFileRequest &r, QString *path) {
            // Recorded before the answer is chosen, so a cancelled dialog can be told from one
            // that was never opened.
            zaprosy_.push_back(r);
            if (otvet_.isEmpty())
                return false;
            *path = otvet_;
            return true;
        });
    }
    void cleanup()
    {
        // The handlers capture this object, so they are removed before anything else is taken
        // down.
        platform::setDialogHandler({});
        platform::setOpenFileHandler({});
        // Needs the window, so it comes before the reset that destroys it.
        OstanovitZagrComboC(w_.get());
        w_.reset();
        SbrosSostoyaniya();
    }

    void columnsAndConversions()
    {
        // With these settings the inventory number 42 is padded to six digits: 000042.
        Kol_InvB = 1;
        Kol_Inv = 6;
        RezhimBD = 1;
        QJsonArray polnaya;
        // Text т1 to т32 names its own column, so a field filled from the wrong column shows in
        // the comparison. The cells replaced below are the ones that need conversion.
        for (int c = 1; c <= 32; ++c)
            polnaya.append(QStringLiteral("т%1").arg(c));
        // Array index 0 is column 1. The outer blanks and the apostrophes must go, which leaves
        // Манометр МП-4.
        polnaya[0] = QStringLiteral("  Манометр 'МП-4'  ");
        polnaya[9] = 42;                                            // inventory number as a number
        polnaya[12] = QJsonObject{{"date", "2019-05-07"}};          // a real date cell
        // A number typed as text with a decimal comma must be read as -1.5.
        polnaya[14] = QStringLiteral("-1,5");
        polnaya[15] = 2.75;
        polnaya[18] = QStringLiteral("15.03.2020");                 // a date typed as text
        polnaya[19] = 12;
        // The second row has a value that cannot be converted in the date, lower limit and period
        // columns; the third has real zeros in both limits. Neither may stop the import.
        const QString put = kniga({polnaya,
                                   stroka({{1, QStringLiteral("Весы")}, {13, QStringLiteral("31.02.2020")},
                                           {15, QStringLiteral("abc")}, {20, QStringLiteral("год")}}),
                                   stroka({{1, QStringLiteral("Гиря")}, {15, 0}, {16, 0}})});
        QVERIFY(!put.isEmpty());
        ListExcel l;
        QString osh;
        QVERIFY2(ChitatListExcel(put, l, osh), qPrintable(osh));
        QCOMPARE(ImportExcelStroki(l), 3);
        QCOMPARE(SpisSI.size(), size_t(3));

        const AListSI &a = *SpisSI[0];
        QCOMPARE(a.Naim_SI, QStringLiteral("Манометр МП-4"));
        // Field and column number side by side. Left out are the columns checked separately: 1,
        // 13, 15, 16, 19 and 20.
        const std::vector<std::pair<QString, QString>> teksty{
            {a.Tip_SI, "т2"},     {a.Kod_SI, "т3"},    {a.GosR, "т4"},      {a.Mest_ust, "т5"},
            {a.Otvets, "т6"},     {a.Sost_SI, "т7"},   {a.ZAV_NOM, "т8"},   {a.PASPORT, "т9"},
            {a.INV_NOM, "000042"}, {a.NOMEN_NOM, "т11"}, {a.Mest_Izg, "т12"}, {a.Nam_Parm, "т14"},
            {a.Ed_Izm, "т17"},    {a.Klass, "т18"},    {a.Mest_Pov, "т21"}, {a.KodPov, "т22"},
            {a.VidPov, "т23"},    {a.FIO_Pov, "т24"},  {a.Zakl_Pov, "т25"}, {a.N_PROTOKL, "т26"},
            {a.VidKleym, "т27"},  {a.N_KLEYMA, "т28"}, {a.Reserv1, "т29"},  {a.Reserv2, "т30"},
            {a.Reserv3, "т31"},   {a.PRIM, "т32"},
        };
        for (const auto &[est, nado] : teksty)
            QCOMPARE(est, nado);
        // Dates are kept as whole days since 30.12.1899: 07.05.2019 is 43592 and 15.03.2020 is
        // 43905.
        const QDate nol(1899, 12, 30);
        QCOMPARE(a.DAT_IZG, int(nol.daysTo(QDate(2019, 5, 7))));
        QCOMPARE(a.DAT_POV, int(nol.daysTo(QDate(2020, 3, 15))));
        QCOMPARE(a.PERIOD, 12);
        QCOMPARE(a.DatSl_Pov, SledDataPovDen(12, a.DAT_POV));
        // The line above calls the same function the import may use; this one checks independently
        // that the next date lies ahead.
        QVERIFY(a.DatSl_Pov > a.DAT_POV);
        // Columns 14 to 18 make up one measuring range: name, lower and upper limit, unit and
        // class.
        QCOMPARE(a.Izmer.size(), size_t(1));
        QCOMPARE(a.Izmer[0].N_PREDEL, -1.5);
        QCOMPARE(a.Izmer[0].V_PREDEL, 2.75);
        QCOMPARE(a.Izmer[0].NAME_NP, QStringLiteral("т14"));
        QCOMPARE(a.Izmer[0].NAME_EI, QStringLiteral("т17"));
        QCOMPARE(a.Izmer[0].NAME_KT, QStringLiteral("т18"));
        QVERIFY(a.Izmer[0].Izm);
        // The limit is also copied to the instrument itself, beside the entry in Izmer.
        QCOMPARE(a.N_predel, -1.5);
        QCOMPARE(a.Kol_Izmr, uint16_t(1));
        QVERIFY(a.Izm && a.IzmToch[47] && a.ZagrPol);
        QCOMPARE(a.ID_U, 17);
        QCOMPARE(a.ID_M, 23);
        QCOMPARE(a.ID_SI, 0);
        QCOMPARE(a.ID_NS, 0);   // reference ids are found by the save

        // Impossible date, no number, no period: the row still comes in.
        const AListSI &b = *SpisSI[1];
        QCOMPARE(b.DAT_IZG, 0);
        QCOMPARE(b.PERIOD, 0);
        // Unset limits are not zero: "abc" and the empty cell both become kNetPredelChislo, and
        // that is enough for a range to be created.
        QCOMPARE(b.Izmer.size(), size_t(1));
        QCOMPARE(b.Izmer[0].N_PREDEL, kNetPredelChislo);
        QCOMPARE(b.Izmer[0].V_PREDEL, kNetPredelChislo);   // an empty cell is unset
        // Both limits 0 and no texts: no range.
        QVERIFY(SpisSI[2]->Izmer.empty());
        QCOMPARE(SpisSI[2]->Kol_Izmr, uint16_t(0));
    }

    void rowsUntilFirstColumnEmpty()
    {
        std::vector<QJsonArray> rows;
        // i = 0 lands in sheet row 2 and i = 9 in row 11.
        for (int i = 0; i < 10; ++i)
            rows.push_back(stroka({{1, QStringLiteral("СИ %1").arg(i)}, {2, QStringLiteral("тип")}}));
        rows.push_back(stroka({{2, QStringLiteral("без имени")}}));   // row 12: ends the import
        // Has a name, but follows the row without one, so reading must have stopped before it.
        rows.push_back(stroka({{1, QStringLiteral("не читается")}}));
        const QString put = kniga(rows);
        QVERIFY(!put.isEmpty());
        otvet_ = put;
        // Goes through the menu action, which also checks that the action is connected to the
        // command.
        w_->punkt(QStringLiteral("M_ImportExcel"))->trigger();
        QCOMPARE(zaprosy_.size(), size_t(1));
        QCOMPARE(zaprosy_[0].caption, TekstYaz(429));
        QVERIFY(zaprosy_[0].filter.contains(QStringLiteral("*.xls")));
        // The dialog opens in PutDan, which init set to the temporary folder.
        QCOMPARE(zaprosy_[0].folder, dir_.path());
        QCOMPARE(SpisSI.size(), size_t(10));
        QCOMPARE(SpisSI.back()->Naim_SI, QStringLiteral("СИ 9"));
        // One box only, the closing message.
        QCOMPARE(boxes_, QStringList{TekstYaz(430)});
        QCOMPARE(TekstYaz(430), QStringLiteral("Импорт данных окончен."));
        QCOMPARE(SpisSI1.size(), size_t(10));
        // The last imported instrument is selected: index 9 of 10.
        QCOMPARE(VybrannayaStroka(ListView(1)), 9);
        QCOMPARE(w_->PageControl->currentIndex(), 0);
        QVERIFY(FlagIzmen);

        // An empty sheet still gives row 2 as one empty instrument.
        boxes_.clear();
        otvet_ = kniga({});
        M_ImportExcelClick(w_.get());
        // Added to the ten already there; an import does not replace the list.
        QCOMPARE(SpisSI.size(), size_t(11));
        QVERIFY(SpisSI.back()->Naim_SI.isEmpty());
        // The cells are missing rather than 0, so the limits count as unset and a range is made.
        QCOMPARE(SpisSI.back()->Izmer.size(), size_t(1));
    }

    void formulaCellsReadEmpty()
    {
        // The formula would give 3, but the reader does not evaluate it.
        const QString put = kniga({stroka({{1, QStringLiteral("А")}, {2, QJsonObject{{"formula", "1+2"}}}})});
        QVERIFY(!put.isEmpty());
        ListExcel l;
        QString osh;
        QVERIFY(ChitatListExcel(put, l, osh));
        // Row and column are 1-based sheet positions, so the first row after the header is 2.
        QCOMPARE(l.Yacheika(2, 1), QStringLiteral("А"));
        QVERIFY(l.Yacheika(2, 2).isEmpty());
        // Row 0, column 33 and row 70000 lie outside the table; the accessor returns an empty text
        // instead of reading past its vectors.
        QVERIFY(l.Yacheika(0, 1).isEmpty());
        QVERIFY(l.Yacheika(2, 33).isEmpty());
        QVERIFY(l.Yacheika(70000, 1).isEmpty());
    }

    void rightsCancelAndUnreadable()
    {
        otvet_ = kniga({stroka({{1, QStringLiteral("А")}})});
        // Role, right and ready flag. The four cases differ from the permitted 4, 1, true in one
        // value: role 5, role 3, right 2, not ready.
        for (auto [rol, prava, gotov] :
             std::initializer_list<std::tuple<int, int, bool>>{{5, 1, true}, {3, 1, true}, {4, 2, true}, {4, 1, false}}) {
            RolPolz = uint8_t(rol);
            PravaPolz = prava;
            ZapuskGotov = gotov;
            M_ImportExcelClick(w_.get());
        }
        // No request was recorded, so the check comes before the dialog and the prepared file is
        // never asked for.
        QVERIFY(zaprosy_.empty());
        QVERIFY(SpisSI.empty());
        RolPolz = 4;
        PravaPolz = 1;
        ZapuskGotov = true;

        // Cancelled, or a file that cannot be opened: silent.
        otvet_.clear();
        M_ImportExcelClick(w_.get());
        // The folder sub does not exist, so the path can be chosen but not opened.
        otvet_ = dir_.filePath(QStringLiteral("sub/net.xls"));
        M_ImportExcelClick(w_.get());
        QCOMPARE(zaprosy_.size(), size_t(2));
        // The folder of the chosen file is remembered even though opening it failed; the cancelled
        // call left no path to take one from.
        QCOMPARE(PutDan, dir_.filePath(QStringLiteral("sub")));
        QVERIFY(boxes_.isEmpty());
        QVERIFY(SpisSI.empty());
        QVERIFY(!FlagIzmen);
    }

    void damagedWorkbooks()
    {
        const QString put = kniga({stroka({{1, QStringLiteral("Весы")}, {15, 1.5}}),
                                   stroka({{1, QStringLiteral("Гиря")}})});
        QVERIFY(!put.isEmpty());
        QFile f(put);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The intact bytes are the source of the damaged variants, which are all written to one
        // other file.
        const QByteArray celyi = f.readAll();
        f.close();
        const QString bity = dir_.filePath(QStringLiteral("bity.xls"));
        auto zapisat = [&](const QByteArray &b) {
            QFile g(bity);
            // Truncation matters because the variants differ in length; the tail of a longer one
            // must not remain.
            QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(b);
        };
        std::vector<QByteArray> varianty;
        // Cuts at the structure of the container: nothing at all, inside its 8-byte signature,
        // just below and exactly at its 512-byte header, then halfway and near the end.
        for (qsizetype n : {qsizetype(0), qsizetype(7), qsizetype(511), qsizetype(512), celyi.size() / 2,
                            celyi.size() - 600, celyi.size() - 1})
            varianty.push_back(celyi.left(n));
        // Flips one byte per variant. The step of 97 does not divide the 512-byte sectors, so the
        // damage falls at changing places within them. XOR with a nonzero value is certain to
        // change the byte.
        for (qsizetype i = 0; i < celyi.size(); i += 97) {
            QByteArray b = celyi;
            b[i] = char(b[i] ^ 0x5a);
            varianty.push_back(b);
        }
        varianty.push_back(QByteArray("plain text, not a workbook\n"));
        int oshibok = 0;
        for (const QByteArray &b : varianty) {
            zapisat(b);
            ListExcel l;
            QString osh;
            // Damage may go unnoticed, so both outcomes are allowed. A failure must give a reason
            // and leave no partial rows; a success must stay within the limits on rows, columns
            // and text length.
            if (!ChitatListExcel(bity, l, osh)) {
                QVERIFY(!osh.isEmpty());
                QVERIFY(l.stroki.empty());
                ++oshibok;
                continue;
            }
            QVERIFY(l.stroki.size() <= size_t(kMaxStrokExcel));
            for (const auto &s : l.stroki) {
                QVERIFY(s.size() <= size_t(kMaxKolonokExcel));
                for (const QString &t : s)
                    QVERIFY(t.size() <= kMaxDlinaYacheiki);
            }
        }
        // A lower bound only, which guards against a reader that accepts everything.
        QVERIFY(oshibok >= 3);

        // Through the command: one error box, nothing imported, the data not marked changed.
        zapisat(celyi.left(celyi.size() / 2));
        otvet_ = bity;
        M_ImportExcelClick(w_.get());
        QCOMPARE(boxes_.size(), 1);
        // The one box must be the error, not the message that the import has finished.
        QVERIFY(boxes_[0] != TekstYaz(430));
        QVERIFY(SpisSI.empty());
        QVERIFY(!FlagIzmen);
    }

    void longTextIsCut()
    {
        // 6000 letters x in the last column; the text is to be shortened, not to make the reading
        // fail.
        const QString dlinnyi(6000, QLatin1Char(0x78));
        const QString put = kniga({stroka({{1, QStringLiteral("А")}, {32, dlinnyi}})});
        QVERIFY(!put.isEmpty());
        ListExcel l;
        QString osh;
        QVERIFY(ChitatListExcel(put, l, osh));
        // Exactly the limit, so the cut text keeps as much as is allowed.
        QCOMPARE(l.Yacheika(2, 32).size(), kMaxDlinaYacheiki);
    }
};

QTEST_MAIN(TestExcelImport)
#include "test_excel_import.moc"
