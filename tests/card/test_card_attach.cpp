// The card's photograph, documents, ranges and metals: files in the working folder
// and the rules over the work record.
#include "support_card.h"

#include "card/card_attach.h"
#include "card/card_form.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/records.h"
#include "core/settings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Saves a one-colour JPEG of exactly the given size and returns its path. A failed write ends the
// whole run through qFatal, so callers use the path unchecked. An existing file of that name is
// overwritten.
QString jpeg(const QDir &d, const QString &imya, QSize s)
{
    QImage img(s, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString p = d.filePath(imya);
    if (!img.save(p, "JPEG"))
        qFatal("cannot write a test picture");
    return p;
}

// Makes a file of exactly razmer bytes, each equal to c, so a test can later tell by size which
// file it is looking at. The folder must already exist, because opening a file does not create
// directories.
QString fail(const QDir &d, const QString &imya, qint64 razmer, char c = 'x')
{
    const QString p = d.filePath(imya);
    QFile f(p);
    // Open has to come first: the short-circuit keeps write away from a closed file. A partial
    // write also counts as a failure, since the tests depend on exact sizes.
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(razmer, c)) != razmer)
        qFatal("cannot write a test file");
    return p;
}

} // namespace

// Checks attachments at two levels. Most tests fill an AListSI by hand, call the photograph,
// document or range functions on it, then compare both the record's fields and the files on disk.
// The later ones drive the real window inside Otkryt, with KartaStend supplying answers and
// collecting the windows shown in okna. All of them share one temporary directory and the
// program's globals, which init() sets again each time.
class TestCardAttach : public QObject {
    Q_OBJECT
    QTemporaryDir papka;
    // Source files go to ish, stored copies to rab. Only rab is emptied between tests; files in
    // ish stay until papka is destroyed, so a reused name overwrites the earlier source.
    QDir ish, rab;

private slots:
    // QtTest calls this before each test function and before each row of a data-driven one.
    void init()
    {
        QVERIFY(papka.isValid());
        ish = QDir(papka.path());
        ish.mkpath(QStringLiteral("ish"));
        ish.cd(QStringLiteral("ish"));
        // The folder is removed and not created again here, so a test that puts files into it by
        // hand must call rab.mkpath(".") first.
        QDir(papka.path() + QStringLiteral("/files")).removeRecursively();
        rab = QDir(papka.path() + QStringLiteral("/files"));
        // The reset precedes the two assignments below so that it cannot undo them.
        SbrosSostoyaniya();
        // QDir::path() has no slash at the end, so it is added for code that appends a file name
        // to PutFiles directly.
        PutFiles = rab.path() + QLatin1Char('/');
        RezhimBD = 0;
    }

    void bezopasnyeImena_data()
    {
        QTest::addColumn<QString>("put");
        QTest::addColumn<QString>("imya");
        QTest::newRow("unix") << "/home/u/foto.jpg" << "foto.jpg";
        // The backslash counts as a separator on every platform, so a Windows path gives its last
        // part on Linux too.
        QTest::newRow("windows") << "C:\\Docs\\pasport.pdf" << "pasport.pdf";
        // A last part that is "..", "." or empty gives an empty name, which callers can treat as
        // no file at all.
        QTest::newRow("dot-dot") << "/tmp/.." << "";
        QTest::newRow("dot") << "a/." << "";
        QTest::newRow("trailing slash") << "/etc/" << "";
        QTest::newRow("quotes cleaned") << "/x/'a'.txt" << "a.txt";
    }
    void bezopasnyeImena()
    {
        QFETCH(QString, put);
        QFETCH(QString, imya);
        QCOMPARE(BezopImyaFaila(put), imya);
        // A name that climbs out of the folder gives an empty path; it is not cut down to "x". The
        // check does not depend on the row and simply repeats with each one.
        QCOMPARE(PutVPapke(QStringLiteral("../x")), QString());
    }

    // Only the height is limited, here to 450, and the width follows in proportion: 2000x1000
    // becomes 2000*450/1000 = 900 wide, 1000x2000 becomes 225 wide. A picture already low enough
    // keeps its size, even at 4000 wide.
    void szhatieFoto_data()
    {
        QTest::addColumn<QSize>("ish");
        QTest::addColumn<QSize>("hran");
        QTest::newRow("wide") << QSize(2000, 1000) << QSize(900, 450);
        QTest::newRow("tall") << QSize(1000, 2000) << QSize(225, 450);
        QTest::newRow("small") << QSize(800, 400) << QSize(800, 400);
        QTest::newRow("only height bounded") << QSize(4000, 300) << QSize(4000, 300);
    }
    void szhatieFoto()
    {
        QFETCH(QSize, ish);
        QFETCH(QSize, hran);
        // The fetched size is also called ish and hides the member, hence this->ish for the
        // folder.
        const QString iz = jpeg(this->ish, QStringLiteral("p.jpg"), ish);
        const QString v = this->ish.filePath(QStringLiteral("out.jpg"));
        QVERIFY(SzhatFoto(iz, v, 450));
        // The size is read back from the written file, so the stored result is checked and not an
        // image in memory.
        QCOMPARE(QImageReader(v).size(), hran);
    }

    // A duplicate name goes under the date-time digits; a second press stores nothing;
    // a bitmap is refused and leaves no photograph.
    void sohranenieFoto()
    {
        KartaStend stend;
        // Set after the stand is built, so the copies land in rab whatever its constructor did to
        // the path.
        PutFiles = rab.path() + QLatin1Char('/');
        // Another record already holds the name in capitals. As foto.jpg is then stored under
        // digits, the comparison of names must ignore case.
        KartaStend::DobavitSI(QStringLiteral("Другой"), 3)->NAME_fl = QStringLiteral("FOTO.JPG");
        const QString put = jpeg(ish, QStringLiteral("foto.jpg"), QSize(100, 60));
        AListSI r;
        QCOMPARE(SohrFoto(r, put, put, DublFotoLokalno), RezultatFoto::Sohraneno);
        // NAME_fl keeps the name the user knows, while NameVR_fl holds the name of the file in the
        // folder. The two differ only when the plain name could not be used.
        QCOMPARE(r.NAME_fl, QStringLiteral("foto.jpg"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.jpg$")).match(r.NameVR_fl).hasMatch());
        QVERIFY(rab.exists(r.NameVR_fl));
        // The size recorded is that of the stored copy, not of the source, which may differ after
        // compression.
        QCOMPARE(r.SIZE_fl, int(QFileInfo(rab.filePath(r.NameVR_fl)).size()));
        QVERIFY(r.Izm);
        const QString bylo = r.NameVR_fl;
        QCOMPARE(SohrFoto(r, put, put, DublFotoLokalno), RezultatFoto::Nichego);
        QCOMPARE(r.NameVR_fl, bylo);

        // Another instrument's copy of the same name stays as it was.
        AListSI r2;
        const QString drugoi = jpeg(ish, QStringLiteral("kadr.jpg"), QSize(50, 50));
        QCOMPARE(SohrFoto(r2, drugoi, drugoi, DublFotoLokalno), RezultatFoto::Sohraneno);
        QCOMPARE(r2.NameVR_fl, QStringLiteral("kadr.jpg"));
        // The stored bytes are taken before the second save, to prove afterwards that the file was
        // not rewritten.
        const QByteArray staroe = [&] { QFile f(rab.filePath(QStringLiteral("kadr.jpg"))); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        AListSI r3;
        // The path leads back to the same ish folder, so this replaces the source kadr.jpg with a
        // 70x40 picture. The copy already in rab is a separate file.
        const QString vtoroi = jpeg(ish, QStringLiteral("../ish/kadr.jpg"), QSize(70, 40));
        // The callback reports the name as free, yet a file of that name lies in the folder. The
        // save must notice the file itself and pick another name.
        QCOMPARE(SohrFoto(r3, vtoroi, vtoroi, [](const QString &) { return false; }), RezultatFoto::Sohraneno);
        QVERIFY(r3.NameVR_fl != QStringLiteral("kadr.jpg"));
        QFile f(rab.filePath(QStringLiteral("kadr.jpg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), staroe);

        QImage bmp(20, 20, QImage::Format_RGB32);
        bmp.fill(Qt::red);
        QVERIFY(bmp.save(ish.filePath(QStringLiteral("ris.bmp")), "BMP"));
        AListSI r4;
        QCOMPARE(SohrFoto(r4, ish.filePath(QStringLiteral("ris.bmp")), QStringLiteral("ris.bmp?"), {}), RezultatFoto::Oshibka);
        // A refusal leaves the record as it was before the call, with no name or size half filled
        // in.
        QVERIFY(r4.NAME_fl.isEmpty() && r4.NameVR_fl.isEmpty());
        QCOMPARE(r4.SIZE_fl, 0);

        // The server could not say whether the name is taken: refused, nothing written.
        AListSI r5;
        const QString novyi = jpeg(ish, QStringLiteral("novyi.jpg"), QSize(30, 30));
        // The answer has three states: taken, free and unknown. An empty optional must not be read
        // as "free", or a copy could be stored under a name in use.
        auto bezOtveta = [](const QString &) { return std::optional<bool>(); };
        QCOMPARE(SohrFoto(r5, novyi, novyi, bezOtveta), RezultatFoto::Oshibka);
        QVERIFY(r5.NAME_fl.isEmpty() && r5.NameVR_fl.isEmpty());
        QVERIFY(!rab.exists(QStringLiteral("novyi.jpg")));
    }

    // Network mode removes only the record's own copy and leaves the "net" marker;
    // local mode keeps the copy in the folder.
    void udalenieFoto()
    {
        PutFiles = rab.path() + QLatin1Char('/');
        rab.mkpath(QStringLiteral("."));
        fail(rab, QStringLiteral("foto.jpg"), 10);          // another record's copy
        fail(rab, QStringLiteral("4536650.jpg"), 10);
        AListSI r;
        r.ID_FOT = 7;
        r.NAME_fl = QStringLiteral("foto.jpg");
        r.NameVR_fl = QStringLiteral("4536650.jpg");
        r.SIZE_fl = 10;
        // The file to delete is chosen by NameVR_fl. Going by NAME_fl would remove foto.jpg, which
        // belongs to another record.
        UdalFoto(r, true);
        QCOMPARE(r.NAME_fl, QStringLiteral("net"));
        QCOMPARE(r.NameVR_fl, QStringLiteral("net"));
        QCOMPARE(r.ID_FOT, 0);
        QVERIFY(!rab.exists(QStringLiteral("4536650.jpg")));
        QVERIFY(rab.exists(QStringLiteral("foto.jpg")));
        AListSI l;
        // Both names point at a file that exists, so its survival below is due to local mode and
        // not to a failed lookup.
        l.NAME_fl = l.NameVR_fl = QStringLiteral("foto.jpg");
        UdalFoto(l, false);
        QVERIFY(l.NAME_fl.isEmpty() && l.NameVR_fl.isEmpty() && l.Izm);
        QVERIFY(rab.exists(QStringLiteral("foto.jpg")));
    }

    // When the file is not in the folder, the check returns an empty path, clears the photograph's
    // fields and marks the record as changed.
    void propavsheeFoto()
    {
        AListSI r;
        r.ID_FOT = 4;
        r.NAME_fl = r.NameVR_fl = QStringLiteral("net_kopii.jpg");
        r.SIZE_fl = 900;
        QVERIFY(ProveritFoto(r).isEmpty());
        QVERIFY(r.NAME_fl.isEmpty() && r.NameVR_fl.isEmpty());
        QCOMPARE(r.ID_FOT, 0);
        QVERIFY(r.Izm);
    }

    void prikreplenieDok()
    {
        KartaStend stend;
        PutFiles = rab.path() + QLatin1Char('/');
        AListSI r;
        // Code 440 covers two refusals: a file that is too small (500 bytes) and a name that is
        // too short. "a.b" has 600 bytes, a size accepted below for pasport.pdf, so there the name
        // is the reason. Code 444 answers a file that does not exist.
        QCOMPARE(PrikrepitDok(r, fail(ish, QStringLiteral("malo.txt"), 500), {}, false, {}), 440);
        QCOMPARE(PrikrepitDok(r, fail(ish, QStringLiteral("a.b"), 600), {}, false, {}), 440);
        QCOMPARE(PrikrepitDok(r, ish.filePath(QStringLiteral("net.txt")), {}, false, {}), 444);
        QVERIFY(r.SpisFl.empty());

        const QString dok = fail(ish, QStringLiteral("pasport.pdf"), 600);
        // Zero means attached. The quotes around the description are dropped before it is stored.
        QCOMPARE(PrikrepitDok(r, dok, QStringLiteral("'Паспорт'"), false, DublDokLokalno), 0);
        QCOMPARE(int(r.SpisFl.size()), 1);
        QCOMPARE(r.SpisFl[0].NAME, QStringLiteral("pasport.pdf"));
        QCOMPARE(r.SpisFl[0].NameVR, QStringLiteral("pasport.pdf"));
        QCOMPARE(r.SpisFl[0].SIZE, 600);
        QCOMPARE(r.SpisFl[0].OPIS, QStringLiteral("Паспорт"));
        QCOMPARE(r.SpisFl[0].ID_FL, 0);
        // Attaching the same file again gives 442. Equal content under another name passes, as
        // kopiya.pdf shows, and so does an equal name with a different file, as the 700-byte
        // pasport.pdf shows.
        QCOMPARE(PrikrepitDok(r, dok, {}, false, DublDokLokalno), 442);
        QVERIFY(QFile::copy(dok, ish.filePath(QStringLiteral("kopiya.pdf"))));
        QCOMPARE(PrikrepitDok(r, ish.filePath(QStringLiteral("kopiya.pdf")), {}, false, DublDokLokalno), 0);

        // Another file of the same name does not overwrite the copy already attached.
        ish.mkpath(QStringLiteral("drug"));
        const QString drugoi = fail(QDir(ish.filePath(QStringLiteral("drug"))), QStringLiteral("pasport.pdf"), 700, 'y');
        QCOMPARE(PrikrepitDok(r, drugoi, {}, false, DublDokLokalno), 0);
        QCOMPARE(QFileInfo(rab.filePath(QStringLiteral("pasport.pdf"))).size(), 600);
        QVERIFY(r.SpisFl.back().NameVR != QStringLiteral("pasport.pdf"));
        // The suffix after the underscore is optional; both forms of the generated name are
        // accepted and the extension must survive.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+(_\\d+)?\\.pdf$")).match(r.SpisFl.back().NameVR).hasMatch());

        // The server could not say whether the name is taken: refused, nothing attached.
        const size_t bylo = r.SpisFl.size();
        const QString novyi = fail(ish, QStringLiteral("novyi.pdf"), 600);
        QCOMPARE(PrikrepitDok(r, novyi, {}, true, [](const QString &) { return std::optional<bool>(); }), 444);
        QCOMPARE(r.SpisFl.size(), bylo);
        QVERIFY(!rab.exists(QStringLiteral("novyi.pdf")));
    }

    void predelRazmera()
    {
        KartaStend stend;
        PutFiles = rab.path() + QLatin1Char('/');
        // The limit is in units of 1048576 bytes, so the file of 3145729 bytes is one byte over.
        // Network mode refuses it with 441; local mode attaches the same file without applying the
        // limit.
        MaxFileDokA = 3;
        const QString bolshoi = fail(ish, QStringLiteral("bolshoi.bin"), 3 * 1048576 + 1);
        AListSI r;
        QCOMPARE(PrikrepitDok(r, bolshoi, {}, true, [](const QString &) { return false; }), 441);
        QCOMPARE(PrikrepitDok(r, bolshoi, {}, false, {}), 0);
    }

    // Opening a document never replaces another document's stored copy.
    void otkrytieDok()
    {
        PutFiles = rab.path() + QLatin1Char('/');
        rab.mkpath(QStringLiteral("."));
        fail(rab, QStringLiteral("pasport.pdf"), 600, 'a');          // instrument A's copy
        fail(rab, QStringLiteral("45366500.pdf"), 700, 'b');         // B's copy of its own "pasport.pdf"
        AListSpisFl b;
        b.NAME = QStringLiteral("pasport.pdf");
        b.NameVR = QStringLiteral("45366500.pdf");
        // The content comes from NameVR and the visible file name from NAME, so the result is
        // called pasport.pdf but has B's 700 bytes.
        const QString p = PutOtkrytiyaDok(b, false);
        QVERIFY(!p.isEmpty());
        QCOMPARE(QFileInfo(p).fileName(), QStringLiteral("pasport.pdf"));
        QCOMPARE(QFileInfo(p).size(), 700);
        QCOMPARE(QFileInfo(rab.filePath(QStringLiteral("pasport.pdf"))).size(), 600);
        // With the stored copy gone the path is empty, although a pasport.pdf lies in the folder:
        // there is no fallback to NAME, which would open A's document.
        b.NameVR = QStringLiteral("propal.pdf");
        QVERIFY(PutOtkrytiyaDok(b, false).isEmpty());
    }

    // Another local user plants links where documents used to be opened (a fixed shared
    // folder) and in the folder used now: the victim's files stay untouched.
    void otkrytieDokCherezSsylku()
    {
        PutFiles = rab.path() + QLatin1Char('/');
        rab.mkpath(QStringLiteral("."));
        fail(rab, QStringLiteral("45366501.pdf"), 700, 'b');
        const QString zhertva = papka.filePath(QStringLiteral("zhertva.txt"));
        {
            // The inner block closes the file, so its 4 bytes are on disk before any size is
            // compared.
            QFile z(zhertva);
            QVERIFY(z.open(QIODevice::WriteOnly));
            z.write("mine");
        }
        const QString staraya = QDir::temp().filePath(QStringLiteral("vestln_dok"));
        QDir().mkpath(staraya);
        // This directory outlives the test, and QFile::link fails if the name exists, so a link
        // left by an interrupted run is removed first.
        QFile::remove(staraya + QStringLiteral("/akt.pdf"));
        QVERIFY(QFile::link(zhertva, staraya + QStringLiteral("/akt.pdf")));
        AListSpisFl b;
        b.NAME = QStringLiteral("akt.pdf");
        b.NameVR = QStringLiteral("45366501.pdf");
        const QString p = PutOtkrytiyaDok(b, false);
        QCOMPARE(QFileInfo(p).fileName(), QStringLiteral("akt.pdf"));
        QVERIFY2(!p.startsWith(QDir::tempPath()), qPrintable(p));
        // The mask keeps only the group and other bits of the containing directory; all must be
        // clear, leaving access to the owner alone.
        QCOMPARE(QFileInfo(QFileInfo(p).absolutePath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup), QFile::Permissions());
        QCOMPARE(QFileInfo(p).size(), 700);
        QCOMPARE(QFileInfo(zhertva).size(), 4);
        // A link in the folder used now is replaced, not written through.
        QFile::remove(p);
        QVERIFY(QFile::link(zhertva, p));
        QCOMPARE(PutOtkrytiyaDok(b, false), p);
        QVERIFY(!QFileInfo(p).isSymLink());
        QCOMPARE(QFileInfo(zhertva).size(), 4);
        QFile::remove(staraya + QStringLiteral("/akt.pdf"));
    }

    void udalenieDok()
    {
        PutFiles = rab.path() + QLatin1Char('/');
        rab.mkpath(QStringLiteral("."));
        AListSI r;
        AListSpisFl d;
        d.NAME = QStringLiteral("../../vne.txt");
        r.SpisFl.push_back(d);
        QFile vne(papka.path() + QStringLiteral("/vne.txt"));
        QVERIFY(vne.open(QIODevice::WriteOnly));
        vne.close();
        QVERIFY(UdalDok(r, 0, true));
        QVERIFY(vne.exists());   // a stored name never reaches outside the folder
        // The first call removed the entry from the list, so index 0 is now out of range and the
        // call reports false.
        QVERIFY(!UdalDok(r, 0, true));
    }

    void izmereniya()
    {
        AListSI r;
        r.ID_SI = 12;
        auto dob = [&r](const char *np, double n, double v, const char *ei, const char *kt) {
            // The second argument decides whether the record's ID_SI is copied: 1 gives 12, while
            // 0 leaves 0 in the checks below. POZ is the list's length before the push, so the
            // first range gets 0.
            r.Izmer.push_back(NovIzmer(r, 1, QString::fromUtf8(np), n, v, QString::fromUtf8(ei), QString::fromUtf8(kt)));
        };
        dob("Давление", 0, 100, "кПа", "1,5");
        QCOMPARE(r.Izmer[0].ID_SI, 12);
        QCOMPARE(r.Izmer[0].POZ, 0);
        // The search returns an index, or -1 when nothing matches. The unit is compared without
        // regard to case, but a different unit is a different range.
        QCOMPARE(NaitiIzmer(r.Izmer, 0, 100, QStringLiteral("КПА"), QStringLiteral("1,5")), 0);
        QCOMPARE(NaitiIzmer(r.Izmer, 0, 100, QStringLiteral("МПа"), QStringLiteral("1,5")), -1);
        dob("Ток", 4, 20, "мА", "0,5");
        dob("Напряжение", -5, 5, "В", "0,2");
        QCOMPARE(NovIzmer(r, 0, {}, 0, 0, {}, {}).ID_SI, 0);
        QCOMPARE(NovIzmer(r, 0, {}, 0, 0, {}, {}).POZ, 3);
        // The marks are cleared so that those found after sorting can only come from the sort.
        for (AListIzmer &i : r.Izmer)
            i.Izm = false;
        // Column 5 ascending turns 1,5; 0,5; 0,2 into 0,2; 0,5; 1,5. The middle range keeps its
        // place and is still marked as changed.
        SortIzmer(r.Izmer, 5, false);
        QCOMPARE(r.Izmer[0].NAME_KT, QStringLiteral("0,2"));
        QCOMPARE(r.Izmer[2].NAME_KT, QStringLiteral("1,5"));
        QVERIFY(r.Izmer[1].Izm);
        // Column 2 descending orders the lower limits 4, 0, -5, which puts "Ток" first.
        SortIzmer(r.Izmer, 2, true);
        QCOMPARE(r.Izmer[0].N_PREDEL, 4.0);
        // A target beyond the end is clamped to the last place: 99 becomes index 2.
        PeremestitIzmer(r.Izmer, 0, 99);
        QCOMPARE(r.Izmer[2].NAME_NP, QStringLiteral("Ток"));
        QCOMPARE(TekstPredelaKart(kNetPredelChislo), QStringLiteral("-"));
    }

    // A metal with the mass 0 counts as empty: rule 3 refuses it, rule 2 asks, 0 and 1 add it.
    void metallNulevoiMassy_data()
    {
        QTest::addColumn<int>("pravilo");
        QTest::addColumn<int>("otvet");
        QTest::addColumn<int>("dobavleno");
        QTest::newRow("rule 0") << 0 << 0 << 1;
        QTest::newRow("rule 1") << 1 << 0 << 1;
        QTest::newRow("rule 2, stop") << 2 << int(platform::Answer::Yes) << 0;
        QTest::newRow("rule 3") << 3 << 0 << 0;
    }
    void metallNulevoiMassy()
    {
        QFETCH(int, pravilo);
        QFETCH(int, otvet);
        QFETCH(int, dobavleno);
        KartaStend stend;
        KartaStend::VsePolyaNeobyazatelny();
        // Set after the call that makes all fields optional, which would otherwise be able to
        // overwrite the rule.
        PoleDan(57)->Upr_Dan = uint8_t(pravilo);
        // Only rule 2 asks a question, so only then is an answer queued. Yes here means stop, and
        // the metal is not added.
        if (pravilo == 2)
            stend.otvety.push_back(platform::Answer(otvet));
        // Starting at -1 separates "the window's callback never ran" from a real count of 0.
        int kol = -1;
        Otkryt(0, [&](TAForm2 *f) {
            UstTekstKombo(f, "Combo_M", QStringLiteral("Золото"));
            UstTekstKombo(f, "Combo_Ves", QStringLiteral("0"));
            f->SpeedButton_MetlAddClik();
            kol = int(f->RabZapSI->Metl.size());
            f->close();
        });
        QCOMPARE(kol, dobavleno);
        QCOMPARE(int(stend.okna.size()), pravilo >= 2 ? 1 : 0);
    }

    // Names of metals match without regard to case. The second entry is refused, not merged: the
    // message quotes the stored name and the stored mass 1.5, not the new 2.
    void dublMetalla()
    {
        KartaStend stend;
        KartaStend::VsePolyaNeobyazatelny();
        int kol = -1;
        Otkryt(0, [&](TAForm2 *f) {
            UstTekstKombo(f, "Combo_M", QStringLiteral("Золото"));
            UstTekstKombo(f, "Combo_Ves", QStringLiteral("1.5"));
            f->SpeedButton_MetlAddClik();
            UstTekstKombo(f, "Combo_M", QStringLiteral("ЗОЛОТО"));
            UstTekstKombo(f, "Combo_Ves", QStringLiteral("2"));
            f->SpeedButton_MetlAddClik();
            kol = int(f->RabZapSI->Metl.size());
            f->close();
        });
        QCOMPARE(kol, 1);
        QCOMPARE(int(stend.okna.size()), 1);
        QVERIFY(stend.okna[0].text.contains(QStringLiteral("Драг.металл Золото уже присутвует в данном СИ: (1.5 грамм).")));
    }

    // A duplicate is judged by unit and limits, not by the parameter's name: "Разрежение" in кПа
    // is refused, "Давление" in МПа is added. The limit "abc" is then refused without a window,
    // which leaves two ranges and one message.
    void dublIzmereniya()
    {
        KartaStend stend;
        KartaStend::VsePolyaNeobyazatelny();
        int kol = -1;
        Otkryt(0, [&](TAForm2 *f) {
            auto vvesti = [f](const char *np, const char *ei) {
                UstTekstKombo(f, "Combo_NamPar", QString::fromUtf8(np));
                UstTekstKombo(f, "Combo_NP", QStringLiteral("0"));
                UstTekstKombo(f, "Combo_VP", QStringLiteral("100"));
                UstTekstKombo(f, "Combo_EI", QString::fromUtf8(ei));
                UstTekstKombo(f, "Combo_KT", QStringLiteral("1"));
                f->SpeedButton_IzmerAddClik();
            };
            vvesti("Давление", "кПа");
            vvesti("Разрежение", "кПа");
            vvesti("Давление", "МПа");
            UstTekstKombo(f, "Combo_NP", QStringLiteral("abc"));
            f->SpeedButton_IzmerAddClik();
            kol = int(f->RabZapSI->Izmer.size());
            f->close();
        });
        QCOMPARE(kol, 2);
        QCOMPARE(int(stend.okna.size()), 1);
        QVERIFY(stend.okna[0].text.contains(QStringLiteral("Измерение кПа уже присутвует в данном СИ: (0 - 100).")));
    }

    // The chooser, the attach button and the delete without a question, through the window.
    void dokumentVOkne()
    {
        KartaStend stend;
        KartaStend::VsePolyaNeobyazatelny();
        PutFiles = rab.path() + QLatin1Char('/');
        const QString dok = fail(ish, QStringLiteral("akt_poverki.pdf"), 2048);
        platform::setOpenFileHandler([dok](const platform::OpenFileRequest &, QString *p) {
            *p = dok;
            return true;
        });
        Pok_Pedpr = 0;
        int posle = -1, vKonce = -1;
        QString vidno;
        Otkryt(0, [&](TAForm2 *f) {
            f->Button_DokSIClick();
            f->edit(QStringLiteral("Edit_OpisDokSI"))->setText(QStringLiteral("Акт"));
            f->SpeedButton_AddDokSIClik(true);
            posle = int(f->RabZapSI->SpisFl.size());
            // The cell is checked for null so that a missing row fails the comparison below and
            // does not crash the test.
            vidno = f->ListView_SpisFl->item(0, 2) ? f->ListView_SpisFl->item(0, 2)->text() : QString();
            // The row has to be selected first, as the delete button takes no index.
            f->ListClickDan(0, f->ListView_SpisFl);
            f->SpeedButton_DelDokSIClick();
            vKonce = int(f->RabZapSI->SpisFl.size());
            f->close();
        });
        // Cleared before the comparisons: a failed QCOMPARE returns from the function at once and
        // would leave the handler set for later tests.
        platform::setOpenFileHandler({});
        QCOMPARE(PutDok, dok);
        QCOMPARE(posle, 1);
        QCOMPARE(vidno, QStringLiteral("akt_poverki.pdf"));
        QCOMPARE(vKonce, 0);
        QCOMPARE(int(stend.okna.size()), 1);   // only "Файл сохранён."
        QVERIFY(stend.okna[0].text.contains(QStringLiteral("Файл сохранён.")));
        QVERIFY(rab.exists(QStringLiteral("akt_poverki.pdf")));   // local mode keeps the copy
    }

    void tolkoRedaktor()
    {
        KartaStend stend;
        KartaStend::VsePolyaNeobyazatelny();
        int kol = -1;
        Otkryt(0, [&](TAForm2 *f) {
            // The role changes only after the window is open, so the add button itself must check
            // it. It goes back to 4 before closing, which keeps the change from reaching other
            // tests.
            RolPolz = 5;
            UstTekstKombo(f, "Combo_M", QStringLiteral("Золото"));
            UstTekstKombo(f, "Combo_Ves", QStringLiteral("1"));
            f->SpeedButton_MetlAddClik();
            kol = int(f->RabZapSI->Metl.size());
            RolPolz = 4;
            f->close();
        });
        QCOMPARE(kol, 0);
    }
};

// The main function must create a QApplication, since several tests open widgets. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCardAttach)
#include "test_card_attach.moc"
