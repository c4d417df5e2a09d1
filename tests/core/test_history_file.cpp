// istoriy.ini: the layout against blobs built here, the order, the ids, and damaged files.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/dialogs.h"
#include "support_files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using localfile::Writer;

namespace {

// One state in the order of the field table.
void wSost(Writer &w, const AListSI &r)
{
    w.i32(r.ID_SI);
    w.f64(r.DAT_IZM);
    w.i32(r.ID_SIA);
    // The numbers given to the text calls are the field limits, and sostoyanie fills its long
    // texts to the same ones: 19 for COMP, 199 for NmHoz, 29 for Strih.
    w.textCopy(r.COMP, 19);
    w.i32(r.ID_U);
    w.i32(r.ID_H);
    w.textCopy(r.NmHoz, 199);
    wSpravkiSI(w, r);
    wNomeraSI(w, r);
    w.textCopy(r.Strih, 29);
    wPoverkaRemontSI(w, r);
    wFotoSI(w, r, 199);
    w.i32(r.OTPEMAIL);
}

// Turns a state into bytes, so that one comparison covers all the stored fields. What the load
// computes, such as Naim_SI and DatSl_Pov, has to be checked separately.
QByteArray polya(const AListSI &r)
{
    Writer w;
    wSost(w, r);
    return w.blob();
}

// Builds the expected file content by hand: tag, 32-bit count, the states in the given order, end
// mark. The result is not compressed; tests that write it to disk with PisatFail pass it through
// Szhat first. The default tag is the one SohrIstor writes.
QByteArray blobIz(const std::vector<AListSI> &st, const QByteArray &teg = "2.3n")
{
    Writer w;
    w.versiya(teg);
    w.i32(int(st.size()));
    for (const auto &r : st)
        wSost(w, r);
    w.konec();
    return w.blob();
}

// Starts from an empty state and gives nearly every field a value of its own, so that two fields
// swapped in the layout show up as a difference. The long texts are filled up to their limits to
// test the full width.
AListSI sostoyanie(int idSI, int idSIA, double datIzm, bool to)
{
    AListSI r;
    NovSI(r, false);
    r.ID_SI = idSI;
    r.DAT_IZM = datIzm;
    r.ID_SIA = idSIA;
    r.COMP = DlinnyiTekst(QStringLiteral("КОМПЬЮТЕР-"), 19);
    r.ID_U = 2;
    r.ID_H = 3;
    r.NmHoz = DlinnyiTekst(QStringLiteral("Хозяин "), 199);
    r.ID_M = 4;
    r.ID_NS = 5;
    r.ID_SS = 14;
    r.PRIM = DlinnyiTekst(QStringLiteral("прим "), 299);
    r.ZAV_NOM = DlinnyiTekst(QStringLiteral("З"), 29);
    r.PASPORT = QStringLiteral("П");
    r.INV_NOM = QStringLiteral("И");
    r.NOMEN_NOM = QStringLiteral("Н");
    r.ID_M_IZG = 15;
    r.Strih = DlinnyiTekst(QStringLiteral("12"), 29);
    r.DAT_IZG = 40000;
    r.DAT_EXPL = 40001;
    r.DAT_ZAMEN = 40002;
    r.NACH_STOIM = 1.25;
    r.DAT_POV = 45000;
    r.PERIOD = 24;
    r.STOIM_POV = 2.5;
    r.ID_M_POV = 16;
    r.ID_Z = 20;
    r.N_PROTOKL = QStringLiteral("№1");
    r.ID_VK = 21;
    r.N_KLEYMA = DlinnyiTekst(QStringLiteral("К"), 49);
    r.ID_PR = 22;
    r.DAT_REM = 44000;
    r.ID_M_REM = 23;
    r.STOIM_REM = 3.75;
    r.OPIS_REM = QStringLiteral("ремонт");
    r.ID_R1 = 24;
    r.ID_R2 = 25;
    r.ID_R3 = 26;
    r.PROV_TO = to;
    // Each slot differs from its neighbours: slot 2 gets false, 44102, 3, 1.0 and 14.0. Without
    // the flag the slots stay as NovSI left them and are not stored at all.
    if (to)
        for (int i = 0; i < 6; ++i) {
            r.ISP_TO[i] = i != 2;
            r.DAT_TO[i] = 44100 + i;
            r.PER_TO[i] = i + 1;
            r.OBEM_TO[i] = 0.5 * i;
            r.STOIM_TO[i] = 7.0 * i;
        }
    r.ID_FOT = 27;
    r.NAME_fl = DlinnyiTekst(QStringLiteral("фото "), 199);
    r.NameVR_fl = DlinnyiTekst(QStringLiteral("врем "), 199);
    r.SIZE_fl = 1024;
    r.OTPEMAIL = 45001;
    return r;
}

} // namespace

// The tests work on the global list SpisIstor through ZagrIstor and SohrIstor. init gives each one
// a new program folder, and cleanup drops the dialog handler, the time source and the global
// state, so neither a list nor a refused file carries over.
class TestHistoryFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString prog_;
    QStringList boxes_;

    // The name is appended directly, so prog_ has to end with a separator.
    QString ist() const { return prog_ + QStringLiteral("istoriy.ini"); }

private slots:
    void init()
    {
        prog_ = NovayaPapkaProgrammy(dir_.path(), boxes_);
    }
    void cleanup()
    {
        platform::setDialogHandler({});
        UstIstochnikVremeni({});
        SbrosSostoyaniya();
    }

    void oldTagReadsAndIsWrittenBackNew()
    {
        // Has to be there before the load, which takes Naim_SI from this list.
        SpisSpr.push_back(std::make_unique<AListSpr>());
        SpisSpr.back()->ID = 5;
        SpisSpr.back()->tip = 0;
        SpisSpr.back()->NAME = QStringLiteral("Манометр");
        const AListSI a = sostoyanie(5, 4, 44000.5, false);
        const AListSI b = sostoyanie(5, 7, 44500.25, true);
        // Six slots of 25 bytes each. The other fields add nothing to the difference: numbers have
        // a fixed width and the texts of both states are the same.
        QCOMPARE(polya(b).size() - polya(a).size(), 150);   // the maintenance slots
        // The file holds the older state first, so the order expected below can only come from the
        // load.
        QVERIFY(localfile::WriteLocalFile(ist(), blobIz({a, b}, "2.3m")));
        ZagrIstor();
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(SpisIstor.size(), size_t(2));
        // Newest first, names rebuilt, every stored field as it came.
        QCOMPARE(polya(*SpisIstor[0]), polya(b));
        QCOMPARE(polya(*SpisIstor[1]), polya(a));
        QCOMPARE(SpisIstor[0]->Naim_SI, QStringLiteral("Манометр"));
        QVERIFY(!SpisIstor[0]->Izm);
        QVERIFY(!SpisIstor[0]->ZagrPol);
        QCOMPARE(SpisIstor[0]->DatSl_Pov, SledDataPovDen(24, 45000));
        // Ids 4 and 7: the next state gets 12.
        QCOMPARE(PoslIDIstor, 9);
        QCOMPARE(SledLokalID(PoslIDIstor), 12);

        QVERIFY(SohrIstor(true));
        QByteArray blob;
        QCOMPARE(localfile::ReadLocalFile(ist(), &blob), localfile::ReadResult::Ok);
        // Read with the old tag, written with the current one, and in the order of the list, not
        // of the file it came from.
        QCOMPARE(blob, blobIz({b, a}));
        // The backup goes to istoriy.res.
        QVERIFY(SohrIstor(false));
        QVERIFY(QFileInfo::exists(prog_ + QStringLiteral("istoriy.res")));
    }

    void emptyListWritesNothing()
    {
        // This is no valid history file, so any write or conversion would show. An empty list
        // makes the save return true without touching it.
        PisatFail(ist(), "whatever is there");
        QVERIFY(SohrIstor(true));
        QCOMPARE(ChitatFail(ist()), QByteArray("whatever is there"));
        // Missing file: nothing happens, no message.
        QFile::remove(ist());
        // One state is in the list beforehand, so a load that cleared it on a missing file would
        // be noticed.
        SpisIstor.push_back(NovayaKopiyaSI(sostoyanie(1, 3, 1, false)));
        ZagrIstor();
        QCOMPARE(SpisIstor.size(), size_t(1));
        QVERIFY(boxes_.isEmpty());
    }

    void badFiles()
    {
        // Puts one known state into the list, so that after a failed read 1 means kept and 0 means
        // emptied.
        auto spisok = [] {
            SpisIstor.clear();
            SpisIstor.push_back(NovayaKopiyaSI(sostoyanie(1, 3, 1, false)));
        };
        // Each bad file: one message naming it and why, the list kept, a copy kept beside,
        // and the file itself never written over.
        size_t ostalos = 0;     // states in the list after the failed read
        // One bad file from start to end: failed load, message, copy, then a save that has to be
        // refused. The size of the list is noted before the list is filled again.
        auto plohoi = [&](const QByteArray &file, const QString &prichina) {
            boxes_.clear();
            spisok();
            PisatFail(ist(), file);
            QString soobshenie;
            QVERIFY(!ZagrIstor(&soobshenie));
            QVERIFY(boxes_.isEmpty());   // the caller shows the message
            QVERIFY2(soobshenie.startsWith(TekstYaz(394)), qPrintable(soobshenie));
            QVERIFY2(soobshenie.contains(ist()) && soobshenie.contains(prichina), qPrintable(soobshenie));
            QCOMPARE(ChitatFail(ist() + ".bad"), file);
            ostalos = SpisIstor.size();
            // The list must not be empty here: an empty one makes SohrIstor return true without
            // writing, and the refusal would not be tested.
            spisok();
            QVERIFY(!SohrIstor(true));
            QCOMPARE(ChitatFail(ist()), file);
            // Removed so that the next case has to make its own copy and cannot pass with this
            // one.
            QFile::remove(ist() + ".bad");
        };
        // 49 bytes is one below the limit; the 60 bytes of the next case pass the length check and
        // fail at decompression.
        plohoi(QByteArray(49, 'x'), QStringLiteral("короче 50 байт"));
        QCOMPARE(ostalos, size_t(1));
        plohoi(QByteArray(60, 'x'), QStringLiteral("не сжатый файл"));
        QCOMPARE(ostalos, size_t(1));
        // Damaged content of a valid stream: the same.
        const QByteArray blob = blobIz({sostoyanie(1, 4, 2, true), sostoyanie(2, 5, 3, false)});
        // Cut before it is compressed, so decompression succeeds and the parser is what meets the
        // early end.
        plohoi(Szhat(blob.left(blob.size() - 30)), QStringLiteral("содержимое обрывается"));
        QCOMPARE(ostalos, size_t(1));
        // Another tag: the list is left empty.
        plohoi(Szhat(blobIz({sostoyanie(1, 4, 2, true)}, "2.4x")), QStringLiteral("«2.4x»"));
        QCOMPARE(ostalos, size_t(0));

        // Read whole again: writing is allowed again.
        PisatFail(ist(), Szhat(blob));
        QVERIFY(ZagrIstor());
        QCOMPARE(SpisIstor.size(), size_t(2));
        QVERIFY(SohrIstor(true));

        // A failed write keeps the previous file and says which and why.
        const QByteArray staryi = ChitatFail(ist());
        // One state now against two in the file: a write that went through would change the bytes.
        spisok();
        boxes_.clear();
        // Starts as true, so the false below has to come from SohrIstor.
        bool ok = true;
        QString soobshenie;
        SMalymLimitomFaila([&] { ok = SohrIstor(true, false, &soobshenie); });
        QVERIFY(!ok);
        QVERIFY(boxes_.isEmpty());
        QVERIFY2(soobshenie.startsWith(TekstYaz(391)) && soobshenie.contains(ist()), qPrintable(soobshenie));
        QCOMPARE(ChitatFail(ist()), staryi);
    }

    void mutationsNeverCrash()
    {
        std::vector<AListSI> st;
        for (int i = 0; i < 3; ++i) {
            AListSI r = sostoyanie(i + 1, 3 * i + 4, 44000 + i, i % 2 == 0);
            // Short texts keep the blob small, because below each byte is changed three times and
            // nearly every length is tried.
            r.PRIM = QStringLiteral("п");
            r.NmHoz = QStringLiteral("х");
            r.NAME_fl = r.NameVR_fl = QStringLiteral("ф");
            st.push_back(r);
        }
        const QByteArray blob = blobIz(st);
        SpisokSI out;
        QCOMPARE(RazobratBlobIstor(blob, out), RazborIstor::Ok);
        // The longest cut tried here is two bytes short of the whole blob.
        for (qsizetype len = 0; len < blob.size() - 1; ++len)
            QVERIFY(RazobratBlobIstor(blob.left(len), out) != RazborIstor::Ok);
        // The masks flip all bits, the top bit and the lowest bit. The low byte of the count, 3,
        // becomes 252, 131 and 2. A change inside a value can still give a readable blob, so Ok is
        // allowed, but never with more than three states, and a refusal has to leave the list
        // empty.
        for (qsizetype i = 0; i < blob.size(); ++i)
            for (uint8_t x : {0xFF, 0x80, 0x01}) {
                QByteArray m = blob;
                m[i] = char(uint8_t(m[i]) ^ x);
                if (RazobratBlobIstor(m, out) == RazborIstor::Ok)
                    QVERIFY(out.size() <= 3);
                else
                    QVERIFY(out.empty());
            }
        const QByteArray file = Szhat(blob);
        // Runs the real load on a file. Afterwards the list may hold the one state from before,
        // nothing, or up to the three states of the file.
        auto start = [&](const QByteArray &f) {
            PisatFail(ist(), f);
            SpisIstor.clear();
            SpisIstor.push_back(NovayaKopiyaSI(sostoyanie(100, 1, 1, false)));
            ZagrIstor();
            QVERIFY(SpisIstor.size() <= 3);
        };
        for (qsizetype len = 0; len < file.size(); len += 3)
            start(file.left(len));
        // A fixed seed, so a failure comes back on the next run with the same bytes.
        QRandomGenerator rng(23);
        for (int k = 0; k < 80; ++k) {
            QByteArray m = file;
            m[int(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
            start(m);
        }
        // Valid streams of damaged content. Each read that gets to the states shows and ends
        // the progress, which waits a moment: a few files suffice next to the blob cases.
        for (int k = 0; k < 25; ++k) {
            QByteArray c = blob;
            c[int(rng.bounded(qint64(c.size())))] = char(rng.bounded(256));
            start(Szhat(c));
        }
    }
};

QTEST_MAIN(TestHistoryFile)
#include "test_history_file.moc"
