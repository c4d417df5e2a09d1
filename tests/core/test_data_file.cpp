// danie.vn2: the layout against blobs built here field by field, the repairs after
// reading, the save with its reference pass, ids and history states, and damaged files.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/data_file.h"
#include "core/ui_hooks.h"
#include "core/db/connection.h"
#include "core/field_dictionary.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/local_file_guard.h"
#include "core/lzss_worker.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/dialogs.h"
#include "support_files.h"
#include "support/as_windows.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using localfile::Writer;

namespace {

// ---- the layout, written here from the field table, apart from the code under test

void wSpr(Writer &w, const AListSpr &e)
{
    w.i32(e.ID);
    w.u8(e.tip);
    w.i32(e.NOM);
    w.textCopy(e.NAME, 299);
    w.f64(e.PREDEL);
    w.i32(int32_t(e.Cvet));
    w.u8(e.Pokaz);
}

// The limits differ from field to field and must match the reader's layout; vladelec() below fills
// each text exactly up to the number used here.
void wHozn(Writer &w, const AListHozn &h)
{
    w.i32(h.ID_H);
    w.u8(h.Lico);
    w.textCopy(h.KratNn, 99);
    w.textCopy(h.PolnNn, 199);
    w.i32(h.ID_M);
    w.textCopy(h.DolzRuk, 149);
    w.textCopy(h.FIORuk, 149);
    w.textCopy(h.FIORukKr, 99);
    w.textCopy(h.DolzKL, 99);
    w.textCopy(h.FIOKL, 149);
    w.textCopy(h.FIOKLKr, 99);
    w.textCopy(h.Adres, 299);
    w.textCopy(h.Tel, 59);
    w.textCopy(h.Fax, 59);
    w.textCopy(h.Email, 99);
    w.textCopy(h.Bank, 199);
    w.textCopy(h.AdrBank, 299);
    w.textCopy(h.Scet, 49);
    w.textCopy(h.KScet, 49);
    w.textCopy(h.MFO, 49);
    w.textCopy(h.INN, 49);
    w.textCopy(h.KPP, 49);
    w.textCopy(h.BIK, 49);
    w.textCopy(h.OKVED, 49);
    w.textCopy(h.SvidReg, 99);
    w.textCopy(h.Prim, 299);
}

// Each list is stored as a 32-bit count followed by its entries, so an empty list still takes four
// bytes. The sections written by the shared helpers have to stay at these places between the
// others.
void wSI(Writer &w, const AListSI &r)
{
    w.i32(r.ID_SI);
    w.f64(r.DAT_SOZD);
    w.textCopy(r.COMP, 9);
    w.f64(r.DAT_IZM);
    w.i32(r.ID_U);
    w.i32(r.ID_H);
    w.textCopy(r.NmHoz, 199);
    w.textCopy(r.EmHoz, 99);
    wSpravkiSI(w, r);
    w.i32(int(r.Izmer.size()));
    for (const AListIzmer &d : r.Izmer) {
        // These four are stored in exactly this order.
        for (int v : {d.ID_IS, d.ID_SI, d.POZ, d.ID_NP})
            w.i32(v);
        w.f64(d.N_PREDEL);
        w.f64(d.V_PREDEL);
        w.i32(d.ID_EI);
        w.i32(d.ID_KT);
    }
    w.i32(int(r.Metl.size()));
    for (const AListMetl &m : r.Metl) {
        w.i32(m.ID_MT);
        w.i32(m.ID_SI);
        w.i32(m.ID_MI);
        w.f64(m.GRAM);
    }
    wNomeraSI(w, r);
    wPoverkaRemontSI(w, r);
    wFotoSI(w, r, 254);
    w.i32(int(r.SpisFl.size()));
    for (const AListSpisFl &d : r.SpisFl) {
        w.i32(d.ID_FL);
        w.f64(d.DATAFL);
        w.textCopy(d.NAME, 254);
        w.i32(d.SIZE);
        w.textCopy(d.OPIS, 299);
        w.textCopy(d.NameVR, 254);
    }
    w.i32(int32_t(r.Cvet));
    w.u8(r.Pokaz);
    w.textCopy(r.Strih, 29);
    w.i32(r.OTPEMAIL);
}

// The stored fields of a record as bytes: equal bytes, equal stored fields.
QByteArray polyaSI(const AListSI &r)
{
    Writer w;
    wSI(w, r);
    return w.blob();
}

// The values differ from each other, so exchanged header fields would be noticed. The fractions
// .25, .5 and .125 are exact in binary and allow a comparison without tolerance.
struct Zagolovok {
    int idPolz = 77;
    uint8_t rol = 4;
    int prava = 0x7FFFFFF0;
    double zapas1 = 43000.25;
    int poslIDSpr = 15;
    double zapas2 = 43111.5;
    double obnov = 44000.125;
};

// Builds the whole uncompressed content: header, reference entries, owners, instruments and the
// end mark, each list behind its count. The three date fields stand between the lists, not
// together in the header.
QByteArray blobIz(const Zagolovok &z, const std::vector<AListSpr> &spr, const std::vector<AListHozn> &hozn,
                  const std::vector<AListSI> &si)
{
    Writer w;
    w.versiya();
    w.i32(z.idPolz);
    w.u8(z.rol);
    w.i32(z.prava);
    w.f64(z.zapas1);
    w.i32(z.poslIDSpr);
    w.i32(int(spr.size()));
    for (const auto &e : spr)
        wSpr(w, e);
    w.f64(z.zapas2);
    w.i32(int(hozn.size()));
    for (const auto &h : hozn)
        wHozn(w, h);
    w.f64(z.obnov);
    w.i32(int(si.size()));
    for (const auto &r : si)
        wSI(w, r);
    // Both conditions must hold. Two entries with one instrument get the 31 extra tags; a third
    // entry or a second instrument alone leaves them out.
    if (spr.size() < 3 && si.size() < 2)
        for (int i = 0; i < 31; ++i)
            w.versiya();
    w.konec();
    return w.blob();
}

AListSpr spr(int id, int tip, const QString &name, int nom = 0, double predel = 0, uint32_t cvet = 0,
             bool pokaz = true)
{
    AListSpr e;
    e.ID = id;
    e.tip = uint8_t(tip);
    e.NOM = nom;
    e.NAME = name;
    e.PREDEL = predel;
    e.Cvet = cvet;
    e.Pokaz = pokaz;
    return e;
}

// A value entry carries just a number: no id, no name and not shown. Kinds 50 and 51 hold lower
// and upper limits, kind 56 the weights of metals.
AListSpr znach(int tip, double v) { return spr(0, tip, QString(), 0, v, 0, false); }

// Fills each text to its limit with different content, by appending the running number to the
// base, so exchanged or shortened fields change the bytes. The letter outside ASCII makes the
// limit count characters rather than bytes.
AListHozn vladelec(int id, const QString &base)
{
    AListHozn h;
    h.ID_H = id;
    h.Lico = 2;
    h.ID_M = id * 10;
    int i = 0;
    // Pointers to members pair each field with its limit and let one loop fill them all.
    for (auto [p, lim] : std::initializer_list<std::pair<QString AListHozn::*, int>>{
             {&AListHozn::KratNn, 99},   {&AListHozn::PolnNn, 199}, {&AListHozn::DolzRuk, 149},
             {&AListHozn::FIORuk, 149},  {&AListHozn::FIORukKr, 99}, {&AListHozn::DolzKL, 99},
             {&AListHozn::FIOKL, 149},   {&AListHozn::FIOKLKr, 99}, {&AListHozn::Adres, 299},
             {&AListHozn::Tel, 59},      {&AListHozn::Fax, 59},     {&AListHozn::Email, 99},
             {&AListHozn::Bank, 199},    {&AListHozn::AdrBank, 299}, {&AListHozn::Scet, 49},
             {&AListHozn::KScet, 49},    {&AListHozn::MFO, 49},     {&AListHozn::INN, 49},
             {&AListHozn::KPP, 49},      {&AListHozn::BIK, 49},     {&AListHozn::OKVED, 49},
             {&AListHozn::SvidReg, 99},  {&AListHozn::Prim, 299}})
        h.*p = DlinnyiTekst(base + QString::number(++i) + QStringLiteral("ё"), lim);   // each at its limit
    return h;
}

// An instrument with every stored field set, its texts at their limits.
AListSI polnyiSI(int id)
{
    AListSI r;
    // Sets the starting state; the lines below then overwrite the fields one by one.
    NovSI(r, false);
    r.ID_SI = id;
    r.DAT_SOZD = 44100.5;
    r.COMP = DlinnyiTekst(QStringLiteral("ПК"), 9);
    r.DAT_IZM = 44200.75;
    r.ID_U = 77;
    r.ID_H = 3;
    r.NmHoz = DlinnyiTekst(QStringLiteral("Владелец "), 199);
    r.EmHoz = DlinnyiTekst(QStringLiteral("owner@example.ru "), 99);
    r.ID_M = 30;
    r.ID_NS = 8;
    r.ID_TS = 101;
    r.ID_KS = 102;
    r.ID_GR = 103;
    r.ID_KTS = 104;
    r.ID_VI = 105;
    r.ID_SP = 106;
    r.ID_MU = 107;
    r.ID_FR_OTV = 108;
    r.ID_SS = 109;
    r.PRIM = DlinnyiTekst(QStringLiteral("Примечание\r\nс переносом "), 299);
    AListIzmer d;
    d.ID_IS = 41;
    d.ID_SI = id;
    d.POZ = 0;
    d.ID_NP = 201;
    // The first measurement has an unset lower limit and the second one a limit of 0, because the
    // two must stay different after reading.
    d.N_PREDEL = kNetPredelChislo;
    d.V_PREDEL = 100.5;
    d.ID_EI = 11;
    d.ID_KT = 203;
    // The list takes a copy, so d can be reused and the second record differs only in the fields
    // assigned after this line.
    r.Izmer.push_back(d);
    d.ID_IS = 42;
    d.POZ = 1;
    d.N_PREDEL = 0;
    d.V_PREDEL = 250;
    // The second measurement has no unit, while the first refers to entry 11.
    d.ID_EI = 0;
    r.Izmer.push_back(d);
    AListMetl m;
    m.ID_MT = 51;
    m.ID_SI = id;
    m.ID_MI = 14;
    m.GRAM = 12.345;
    r.Metl.push_back(m);
    r.ZAV_NOM = DlinnyiTekst(QStringLiteral("ЗН-"), 29);
    r.PASPORT = DlinnyiTekst(QStringLiteral("П-"), 29);
    r.INV_NOM = DlinnyiTekst(QStringLiteral("0012"), 29);
    r.NOMEN_NOM = DlinnyiTekst(QStringLiteral("Ном-"), 29);
    r.ID_M_IZG = 110;
    r.DAT_IZG = 40000;
    r.DAT_EXPL = 40100;
    r.DAT_ZAMEN = 47000;
    r.NACH_STOIM = 1234.56;
    r.DAT_POV = 45000;
    r.PERIOD = 12;
    r.STOIM_POV = 500.25;
    r.ID_M_POV = 115;
    r.ID_VP = 116;
    r.ID_MP = 117;
    r.ID_FR_POV = 118;
    r.ID_Z = 119;
    r.N_PROTOKL = DlinnyiTekst(QStringLiteral("Прот "), 29);
    r.ID_VK = 120;
    r.N_KLEYMA = DlinnyiTekst(QStringLiteral("Клеймо "), 49);
    r.ID_PR = 121;
    r.DAT_REM = 44900;
    r.ID_M_REM = 122;
    r.STOIM_REM = 77.7;
    r.OPIS_REM = DlinnyiTekst(QStringLiteral("Ремонт "), 299);
    r.ID_R1 = 123;
    r.ID_R2 = 124;
    r.ID_R3 = 125;
    r.PROV_TO = true;
    // The numbers depend on the index and the flag alternates, so a shifted or repeated array
    // element shows.
    for (int i = 0; i < 6; ++i) {
        r.ISP_TO[i] = i % 2 == 0;
        r.DAT_TO[i] = 44000 + i;
        r.PER_TO[i] = 3 + i;
        r.OBEM_TO[i] = 1.5 * i;
        r.STOIM_TO[i] = 10.25 * i;
    }
    r.ID_FOT = 61;
    r.NAME_fl = DlinnyiTekst(QStringLiteral("фото.jpg "), 254);
    r.NameVR_fl = DlinnyiTekst(QStringLiteral("tmp_foto "), 254);
    r.SIZE_fl = 65536;
    AListSpisFl f;
    f.ID_FL = 71;
    f.DATAFL = 44300.3;
    f.NAME = DlinnyiTekst(QStringLiteral("паспорт.pdf "), 254);
    f.SIZE = 1000;
    f.OPIS = DlinnyiTekst(QStringLiteral("Описание "), 299);
    f.NameVR = DlinnyiTekst(QStringLiteral("tmp_doc "), 254);
    r.SpisFl.push_back(f);
    r.Cvet = 0x00FF8040;
    r.Pokaz = false;
    r.Strih = DlinnyiTekst(QStringLiteral("4600000000"), 29);
    r.OTPEMAIL = 45100;
    return r;
}

// A minimal instrument. An id of 0 marks it as new, and the save then gives it a number in the
// local mode.
AListSI prostoiSI(int id, const QString &naim = QString())
{
    AListSI r;
    NovSI(r, false);
    r.ID_SI = id;
    r.Naim_SI = naim;
    r.ZAV_NOM = QStringLiteral("З%1").arg(id);
    r.INV_NOM = QStringLiteral("И%1").arg(id);
    return r;
}

// The same with short texts: many cheap mutations.
AListSI malyiSI(int id)
{
    AListSI r = polnyiSI(id);
    // The pointers refer to fields of r itself, so each text is shortened in place; the numbers
    // and the list lengths stay those of the full instrument.
    for (QString *t : {&r.COMP, &r.NmHoz, &r.EmHoz, &r.PRIM, &r.ZAV_NOM, &r.PASPORT, &r.INV_NOM,
                       &r.NOMEN_NOM, &r.N_PROTOKL, &r.N_KLEYMA, &r.OPIS_REM, &r.NAME_fl, &r.NameVR_fl,
                       &r.Strih, &r.SpisFl[0].NAME, &r.SpisFl[0].OPIS, &r.SpisFl[0].NameVR})
        *t = t->left(3);
    return r;
}

// The list gets its own copy, so the caller may go on changing r without affecting the register.
void dobavit(const AListSI &r) { SpisSI.push_back(NovayaKopiyaSI(r)); }

// A failed read gives empty bytes. Two failed reads would compare equal, so a test first checks
// that one side is not empty.
QByteArray blobFaila(const QString &path)
{
    QByteArray b;
    return localfile::ReadLocalFile(path, &b) == localfile::ReadResult::Ok ? b : QByteArray();
}

} // namespace

class TestDataFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Ends with a separator, since file names are appended to it directly.
    QString prog_;
    // Texts of the message boxes raised during a test; an empty list means that the code stayed
    // quiet.
    QStringList boxes_;
    // Counts the refreshes of the main list.
    int spisok1_ = 0;
    // Requests for refilling filter boxes, in the order they were started.
    std::vector<int> combo_;

    QString dan() const { return prog_ + QStringLiteral("danie.vn2"); }
    QString res() const { return prog_ + QStringLiteral("danie.res"); }

private slots:
    void init()
    {
        // Comes first: it prepares the folder and the box handler that the following lines and the
        // tests rely on.
        prog_ = NovayaPapkaProgrammy(dir_.path(), boxes_);
        PutFiles = prog_ + QStringLiteral("files");
        ImyaComp = QStringLiteral("STANCIYA-1");
        Isp_zvuk = 0;
        // Differs from the dates in the built files, so a test can see that reading replaced it.
        DatObnovSI = 43005.0;
        spisok1_ = 0;
        combo_.clear();
        danHooks() = DanHooks{};
        // The hooks capture this object, so cleanup() has to remove them before it is gone.
        uiHooks().zapolnSpisok1 = [this](bool nazv) {
            QVERIFY(!nazv);
            ++spisok1_;
        };
        danHooks().zapuskZagrComboC = [this](int z) { combo_.push_back(z); };
    }
    void cleanup()
    {
        // The handlers are removed before the state is reset, so nothing called during the reset
        // can reach this test's fields.
        platform::setDialogHandler({});
        UstIstochnikVremeni({});
        danHooks() = DanHooks{};
        uiHooks().zapolnSpisok1 = {};
        SbrosSostoyaniya();
    }

    void handBuiltFileLoadsAndSavesBackUnchanged()
    {
        // The ids 5, 8, 11 and 14 are the ones that polnyiSI() refers to as name, unit and metal,
        // except the first, which nothing uses.
        const std::vector<AListSpr> stored = {
            spr(5, 0, QStringLiteral("Весы"), 0, 0, 0x123456, false),
            spr(8, 0, QStringLiteral("Манометр"), 3),
            spr(11, 12, DlinnyiTekst(QStringLiteral("МПа "), 299), 0, 0, 255),
            spr(14, 14, QStringLiteral("Серебро"), 0, 1.5),
        };
        const std::vector<AListHozn> hozn = {vladelec(3, QStringLiteral("Завод ")),
                                             vladelec(4, QStringLiteral("ООО 'Кавычки' "))};
        AListSI b = prostoiSI(9);
        b.PRIM = QStringLiteral("без ТО");
        const std::vector<AListSI> si = {polnyiSI(5), b};
        const Zagolovok z;
        QVERIFY(localfile::WriteLocalFile(dan(), blobIz(z, stored, hozn, si)));

        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        rezerv::Dozhdatsya();   // the backup is written by a worker
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(spisok1_, 1);
        QCOMPARE(IDPolz, 77);
        QCOMPARE(int(RolPolz), 4);
        QCOMPARE(PravaPolz, 0x7FFFFFF0);
        QCOMPARE(ZapasDat1, 43000.25);
        QCOMPARE(ZapasDat2, 43111.5);
        QCOMPARE(DatObnovSI, 44000.125);
        // One above the highest id in use, 9 + 1.
        QCOMPARE(PoslIDSI, 10);        // ids 5 and 9
        // Likewise 14 + 1; this equals the number in the built header, so the comparison of whole
        // files below can match.
        QCOMPARE(PoslIDSpr, 15);
        QCOMPARE(SpisHozn.size(), size_t(2));
        QCOMPARE(SpisSI.size(), size_t(2));
        QCOMPARE(SpisSIIsh.size(), size_t(2));
        for (size_t i = 0; i < si.size(); ++i) {
            // Working list and kept copies must both equal the stored record, as the kept one
            // later supplies the earlier state for the history.
            QCOMPARE(polyaSI(*SpisSI[i]), polyaSI(si[i]));
            QCOMPARE(polyaSI(*SpisSIIsh[i]), polyaSI(si[i]));
            QVERIFY(SpisSI[i]->ZagrPol);
            QVERIFY(!SpisSI[i]->Izm);
        }
        // Two separate objects are needed: if they were shared, an edit would change the earlier
        // state as well.
        QVERIFY(SpisSIIsh[0].get() != SpisSI[0].get());
        // Names rebuilt from the entries.
        const AListSI &a = *SpisSI[0];
        // ID_NS 8 leads to this entry; the unit comes from ID_EI 11 and the metal from ID_MI 14.
        QCOMPARE(a.Naim_SI, QStringLiteral("Манометр"));
        QCOMPARE(a.Izmer[0].NAME_EI, stored[2].NAME);
        QCOMPARE(a.Ed_Izm, stored[2].NAME);
        QCOMPARE(a.Metl[0].NAME, QStringLiteral("Серебро"));
        QCOMPARE(int(a.Kol_Izmr), 2);
        // One value entry per distinct number, ahead of the named ones after the sort.
        const std::vector<AListSpr> znachenia = {znach(50, kNetPredelChislo), znach(51, 100.5),
                                                 znach(50, 0), znach(51, 250), znach(56, 12.345)};
        QCOMPARE(SpisSpr.size(), size_t(9));
        std::vector<AListSpr> ozhid = znachenia;
        ozhid.insert(ozhid.end(), stored.begin(), stored.end());

        // The backup written by the reader holds every field as it came.
        const QByteArray nazad = blobFaila(res());
        QVERIFY(!nazad.isEmpty());
        // The expected blob contains the rebuilt value entries as well, so the backup is written
        // after the repairs and not copied from the file.
        QCOMPARE(nazad, blobIz(z, ozhid, hozn, si));
        QVERIFY(QFileInfo::exists(prog_ + QStringLiteral("nastr.res")));
        QVERIFY(!QFileInfo::exists(prog_ + QStringLiteral("nastr.ini")));

        // A full save writes the same bytes into danie.vn2.
        testsupport::SohrVseKakPrograma(true);
        QCOMPARE(blobFaila(dan()), nazad);
    }

    void programWrittenRegisterReadsBack()
    {
        SpisSpr.push_back(std::make_unique<AListSpr>(spr(4, 0, QStringLiteral("Амперметр"))));
        SpisHozn.push_back(std::make_unique<AListHozn>(vladelec(7, QStringLiteral("Х"))));
        // A fixed seed gives the same registers on each run.
        QRandomGenerator rng(5);
        std::vector<QByteArray> ozhid;
        for (int i = 0; i < 40; ++i) {
            AListSI r = polnyiSI(3 * i + 3);
            r.PRIM = QString::number(rng.generate());
            r.PROV_TO = i % 3 != 0;
            // The full instrument has two measurements: 0 and 1 shorten the list, 2 keeps it, and
            // 3 appends a default one. The metals and files below vary in the same way, so many
            // combinations of counts are read back.
            r.Izmer.resize(size_t(i % 4));
            r.Metl.resize(size_t(i % 2));
            r.SpisFl.resize(size_t(i % 3));
            r.DAT_IZM = 44000 + rng.generateDouble();
            r.Cvet = rng.generate() & 0xFFFFFF;
            dobavit(r);
        }
        testsupport::SohrVseKakPrograma(true);
        // Taken after the save, because saving itself may change records, for example their ids
        // and the length of their texts.
        for (const auto &r : SpisSI)
            ozhid.push_back(polyaSI(*r));
        const auto kopiyaHozn = *SpisHozn[0];
        SbrosSostoyaniya();
        // The reset clears the program folder, and it has to be set again before reading.
        PutProg = prog_;
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        QCOMPARE(SpisSI.size(), ozhid.size());
        for (size_t i = 0; i < ozhid.size(); ++i)
            QCOMPARE(polyaSI(*SpisSI[i]), ozhid[i]);
        Writer a, b;
        wHozn(a, kopiyaHozn);
        wHozn(b, *SpisHozn[0]);
        QCOMPARE(b.blob(), a.blob());
        // Value entries are sorted ahead of the named ones, so the named entry stands last.
        QCOMPARE(SpisSpr.back()->NAME, QStringLiteral("Амперметр"));
    }

    void fillerTagsOnlyForTinyRegisters()
    {
        // Counts the tags backwards from the end. The search starts in front of the closing byte
        // and steps by the six bytes of a tag until something else is found.
        auto hvost = [](const QByteArray &b) {
            int n = 0;
            QByteArray teg("\x05\x04" "2.3n", 6);
            qsizetype p = b.size() - 1;
            while (p >= 6 && b.mid(p - 6, 6) == teg) {
                ++n;
                p -= 6;
            }
            return n;
        };
        for (int i = 0; i < 2; ++i)
            SpisSpr.push_back(std::make_unique<AListSpr>(spr(3 + 3 * i, 0, QStringLiteral("N%1").arg(i))));
        dobavit(prostoiSI(5));
        QByteArray b = BlobDan();
        QCOMPARE(b.right(1), QByteArray("\x05", 1));
        // Two entries and one instrument are below both thresholds, 3 and 2. The changes below
        // cross one threshold at a time, and either one is enough to drop the filler.
        QCOMPARE(hvost(b), 31);
        testsupport::SohrVseKakPrograma(true);
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        QCOMPARE(SpisSI.size(), size_t(1));
        QCOMPARE(SpisSpr.size(), size_t(2));

        SpisSpr.push_back(std::make_unique<AListSpr>(spr(30, 1, QStringLiteral("T"))));
        QCOMPARE(hvost(BlobDan()), 0);
        SpisSpr.pop_back();
        dobavit(prostoiSI(8));
        QCOMPARE(hvost(BlobDan()), 0);

        // An empty register still compresses and reads back.
        SbrosSostoyaniya();
        PutProg = prog_;
        testsupport::SohrVseKakPrograma(true);
        QVERIFY(boxes_.isEmpty());
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        QVERIFY(SpisSI.empty());
    }

    void storedValueEntriesAreDropped()
    {
        // A value entry already in the file would double the rebuilt one if it were kept, and an
        // entry with a negative id is not taken over either.
        std::vector<AListSpr> stored = {znach(50, 7.0), spr(-2, 0, QStringLiteral("минус")),
                                        spr(6, 0, QStringLiteral("Б"))};
        AListSI r = prostoiSI(4);
        AListIzmer d;
        d.N_PREDEL = 7.0;
        d.V_PREDEL = 7.0;
        // The number 7 occurs four times, twice as a lower and twice as an upper limit. Repeats
        // merge within a kind but not across kinds.
        r.Izmer = {d, d};
        QVERIFY(localfile::WriteLocalFile(dan(), blobIz(Zagolovok{}, stored, {}, {r})));
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        // Rebuilt: one entry each for kinds 50 and 51, and the named entry.
        QCOMPARE(SpisSpr.size(), size_t(3));
        QCOMPARE(int(SpisSpr[0]->tip), 50);
        QCOMPARE(int(SpisSpr[1]->tip), 51);
        QCOMPARE(SpisSpr[2]->ID, 6);
        // Counted anew from the highest id, 6 + 1, although the header of the file says 15.
        QCOMPARE(PoslIDSpr, 7);
    }

    void newIdsAndReferenceNames()
    {
        QVERIFY(localfile::WriteLocalFile(dan(), blobIz(Zagolovok{}, {spr(5, 0, QStringLiteral("Весы"))}, {},
                                                        {prostoiSI(5), prostoiSI(9)})));
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        QCOMPARE(PoslIDSpr, 6);
        // Line breaks become blanks and apostrophes are dropped, so this name and the next one
        // reduce to the same text and must share one entry.
        AListSI n1 = prostoiSI(0, QStringLiteral("Новый\nприбор"));
        n1.Mest_Pov = QStringLiteral("ЦСМ");
        n1.KodPov = QStringLiteral("12a");
        AListSI n2 = prostoiSI(0, QStringLiteral("'Новый\rприбор'"));
        n2.Mest_Pov = QStringLiteral("ЛИ");
        n2.KodPov = QStringLiteral("-5");
        AListSI n3 = prostoiSI(0, QStringLiteral("Весы"));
        n3.Mest_Pov = QStringLiteral("ГЦ");
        n3.KodPov = QStringLiteral("7");
        n3.Tip_SI = QStringLiteral("  ");
        dobavit(n1);
        dobavit(n2);
        dobavit(n3);
        testsupport::SohrVseKakPrograma(true);
        // New ids go up in steps of three from the counter: 10 after reading, then 13, 16 and 19.
        QCOMPARE(SpisSI[2]->ID_SI, 13);
        QCOMPARE(SpisSI[3]->ID_SI, 16);
        QCOMPARE(SpisSI[4]->ID_SI, 19);
        // One new entry shared by both spellings; the existing one found.
        QCOMPARE(SpisSI[2]->ID_NS, 9);
        QCOMPARE(SpisSI[3]->ID_NS, 9);
        QCOMPARE(SpisSI[4]->ID_NS, 5);
        QCOMPARE(SpisSI[4]->ID_TS, 0);       // a blank name gives no entry
        auto najti = [](int id) -> AListSpr * {
            for (auto &e : SpisSpr)
                if (e->ID == id)
                    return e.get();
            return nullptr;
        };
        QCOMPARE(najti(9)->NAME, QStringLiteral("Новый прибор"));
        QVERIFY(najti(9)->Pokaz);
        // The code must be a plain number that is not negative: 12a and -5 both give 0, and 7 is
        // kept.
        QCOMPARE(najti(SpisSI[2]->ID_M_POV)->NOM, 0);
        QCOMPARE(najti(SpisSI[3]->ID_M_POV)->NOM, 0);
        QCOMPARE(najti(SpisSI[4]->ID_M_POV)->NOM, 7);
        QCOMPARE(najti(SpisSI[4]->ID_M_POV)->tip, uint8_t(15));
        // Four entries were added, the shared name and three places, so the ids are 9, 12, 15 and
        // 18.
        QCOMPARE(PoslIDSpr, 18);
        // Kinds 0 and 15 have filter boxes: all of them refilled.
        QCOMPARE(combo_, std::vector<int>{100});
        QVERIFY(!SpisSI[2]->Izm);

        // An apostrophe is dropped on the way in, so the next lookup finds the entry.
        const size_t bylo = SpisSpr.size();
        // The search text is cleaned like a stored name before the comparison; without that, each
        // lookup with an apostrophe would add another entry.
        QCOMPARE(NaitiVSpr(0, QString(), QStringLiteral("Нов'ый прибор")), 9);
        QCOMPARE(SpisSpr.size(), bylo);
        QCOMPARE(NaitiVSpr(26, QString(), QStringLiteral("x")), 0);     // no field of that kind
        // Nothing is left after cleaning, so this is treated as a blank name and adds no entry.
        QCOMPARE(NaitiVSpr(0, QString(), QStringLiteral("''")), 0);

        // One kind marked (twice) starts its own refill; a kind without a box none.
        SbrosPometokCombo();
        combo_.clear();
        NaitiVSpr(9, QString(), QStringLiteral("Исправен"));
        NaitiVSpr(9, QString(), QStringLiteral("Неисправен"));
        NaitiVSpr(1, QString(), QStringLiteral("Тип"));
        // Counts marked kinds, not new entries: two entries of kind 9 make one, and kind 1 has no
        // box.
        QCOMPARE(KolSprCombo, 1);
        ZapuskZagrCombo();
        QCOMPARE(combo_, std::vector<int>{9});
        SbrosPometokCombo();
        NaitiVSpr(1, QString(), QStringLiteral("Тип 2"));
        ZapuskZagrCombo();
        // Still the single request from before; nothing was started for kind 1.
        QCOMPARE(combo_.size(), size_t(1));
    }

    void referencePassCutsChangedTexts()
    {
        AListSI a = prostoiSI(3);
        a.PRIM = DlinnyiTekst(QStringLiteral("ж"), 800);
        // The mark decides who shortens the text: the reference pass handles changed records and
        // cuts this note to 249 characters, while the unmarked one below keeps its 280, which fit
        // the file's limit of 299.
        a.Izm = true;
        a.N_KLEYMA = DlinnyiTekst(QStringLiteral("к"), 60);
        AListSI b = prostoiSI(6);
        b.PRIM = DlinnyiTekst(QStringLiteral("ш"), 280);
        b.N_KLEYMA = DlinnyiTekst(QStringLiteral("к"), 60);
        dobavit(a);
        dobavit(b);
        testsupport::SohrVseKakPrograma(true);
        QCOMPARE(SpisSI[0]->PRIM.size(), 249);
        QCOMPARE(SpisSI[0]->N_KLEYMA.size(), 49);
        QCOMPARE(SpisSI[1]->PRIM.size(), 280);
        QCOMPARE(SpisSI[1]->N_KLEYMA.size(), 49);   // the writer's limit
        // File > Save resolves every id again.
        SpisSI[1]->Naim_SI = QStringLiteral("Другое");
        SpisSI[1]->ID_NS = 55;
        testsupport::SohrVseKakPrograma(true);
        // Without a mark the record is passed over, so its id stays although the name was changed.
        QCOMPARE(SpisSI[1]->ID_NS, 55);
        SpisSI[1]->Izm = true;
        // Asks for the ids to be resolved again for the marked record even where one is already
        // set. The save clears the flag afterwards, so it works for one save.
        ObnovVseSpr = true;
        testsupport::SohrVseKakPrograma(true);
        QVERIFY(SpisSI[1]->ID_NS != 55);
        QVERIFY(!ObnovVseSpr);
    }

    void historyStatesOfALocalSave()
    {
        QVERIFY(localfile::WriteLocalFile(dan(), blobIz(Zagolovok{}, {}, {}, {polnyiSI(5), prostoiSI(9)})));
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        SpisIstor.clear();
        PoslIDIstor = 40;
        SpisSI[0]->PRIM = QStringLiteral("изменено");
        SpisSI[0]->Izm = true;
        // Added after the load and therefore without a kept copy, so there is no earlier state to
        // record for it.
        dobavit(prostoiSI(0));
        SpisSI.back()->Izm = true;
        testsupport::SohrVseKakPrograma(true);
        QCOMPARE(SpisIstor.size(), size_t(1));
        const AListSI &st = *SpisIstor[0];
        QCOMPARE(st.ID_SI, 5);
        // The state holds the text from before the edit.
        QCOMPARE(st.PRIM, polnyiSI(5).PRIM);
        // History ids also advance by three: 40 + 3.
        QCOMPARE(st.ID_SIA, 43);
        // Shows the computer that saved, not the name stored in the instrument.
        QCOMPARE(st.COMP, ImyaComp);
        // The instrument itself has two measurements; the state does not carry them.
        QVERIFY(st.Izmer.empty());
        // The kept copy moves on to the saved text, so the next state starts from this save.
        QCOMPARE(SpisSIIsh[0]->PRIM, QStringLiteral("изменено"));
        for (const auto &r : SpisSI)
            QVERIFY(!r->Izm);
        QVERIFY(QFileInfo::exists(prog_ + QStringLiteral("istoriy.ini")));

        // Marking every instrument: one state per instrument that has a kept copy.
        for (auto &r : SpisSI)
            r->Izm = true;
        testsupport::SohrVseKakPrograma(true);
        // One state existed and two are added. The third instrument still has no kept copy, even
        // after its first save.
        QCOMPARE(SpisIstor.size(), size_t(3));

        // History off: no states, no history file written.
        HranIstr = 0;
        // The bytes are remembered, because the file exists already and its mere presence would
        // prove nothing.
        const QByteArray ist = ChitatFail(prog_ + QStringLiteral("istoriy.ini"));
        SpisSI[0]->Izm = true;
        testsupport::SohrVseKakPrograma(true);
        QCOMPARE(SpisIstor.size(), size_t(3));
        QCOMPARE(ChitatFail(prog_ + QStringLiteral("istoriy.ini")), ist);
    }

    void networkSave()
    {
        RezhimBD = 2;
        RolPolz = 4;
        // A server that refuses at once (nothing listens on port 1).
        IPServer = QStringLiteral("127.0.0.1");
        PortServer = 1;
        FileBD = QStringLiteral("/nowhere/vestln.fdb");
        dobavit(prostoiSI(0, QStringLiteral("Сеть")));
        SpisSI[0]->Izm = true;
        dobavit(prostoiSI(7));
        // Has to precede the change of SpisSIIsh below.
        rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
        // Only the second instrument has an earlier state, so it alone could produce a history
        // entry if the save wrongly counted as done.
        SpisSIIsh.push_back(NovayaKopiyaSI(*SpisSI[1]));
        SpisSI[1]->Izm = true;
        // Before the start-up is complete only the settings are written.
        testsupport::SohrVseKakPrograma(true);
        QVERIFY(QFileInfo::exists(prog_ + QStringLiteral("nastr.ini")));
        QVERIFY(!QFileInfo::exists(dan()));
        ZapuskGotov = true;
        // The record has no name for this id, so a reference pass would clear or replace it; its
        // survival shows that none ran.
        SpisSI[1]->ID_NS = 77;
        testsupport::SohrVseKakPrograma(true);
        // The server is down: the save says why and goes on; the local copy is
        // written, nothing gets a local id, every mark stays for the next save.
        QVERIFY(QFileInfo::exists(dan()));
        QVERIFY2(boxes_.size() == 1, qPrintable(boxes_.join(QStringLiteral(" | "))));
        QVERIFY2(boxes_[0].startsWith(TekstYaz(391) + QLatin1Char('\r')), qPrintable(boxes_[0]));
        QCOMPARE(SpisSI[0]->ID_SI, 0);
        QVERIFY(SpisSI[0]->Izm);
        QVERIFY(SpisSI[1]->Izm);
        QCOMPARE(SpisSI[1]->ID_NS, 77);
        QVERIFY(SpisIstor.empty());
        {
            QByteArray blob;
            QCOMPARE(localfile::ReadLocalFile(dan(), &blob), localfile::ReadResult::Ok);
            RegistrDan reg;
            QCOMPARE(RazobratBlobDan(blob, reg), RazborDan::Ok);
            QCOMPARE(reg.si.size(), size_t(2));
            // The new record is in the local copy with id 0, so it is still recognised as new
            // later.
            QCOMPARE(reg.si[0]->ID_SI, 0);
        }
        // A second try must leave the history empty as well, as the first one did not reach the
        // server either.
        testsupport::SohrVseKakPrograma(true);
        QVERIFY(SpisIstor.empty());
        QVERIFY(!QFileInfo::exists(prog_ + QStringLiteral("istoriy.ini")));

        // Only the editor writes data.
        QFile::remove(dan());
        RolPolz = 5;
        testsupport::SohrVseKakPrograma(true);
        QVERIFY(!QFileInfo::exists(dan()));
    }

    void failedReadsKeepTheRegister()
    {
        // Sets up a known register of one instrument and one entry, both with id 100, which none
        // of the test files contain. A read that replaced or mixed the lists would therefore be
        // noticed by prezhnii().
        auto registr = [] {
            SpisSI.clear();
            rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
            SpisSIIsh.clear();
            dobavit(prostoiSI(100));
            SpisSpr.clear();
            SpisSpr.push_back(std::make_unique<AListSpr>(spr(100, 0, QStringLiteral("Было"))));
        };
        auto prezhnii = [] {
            return SpisSI.size() == 1 && SpisSI[0]->ID_SI == 100 && SpisSpr.size() == 1
                   && SpisSpr[0]->NAME == QStringLiteral("Было");
        };
        // Missing: nothing read, no message; the repairs still run; a save may create it.
        registr();
        QVERIFY(!testsupport::ZagrFailDanKakPrograma(dan()));
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(spisok1_, 1);
        QVERIFY(prezhnii());
        // A missing file does not block writing, in contrast to the damaged ones below, whose
        // content must not be overwritten.
        QVERIFY(!localfile::ZapisZapreshena(dan()));

        // Every file that cannot be taken whole: one message naming it and the reason, the
        // register kept, a copy beside it, no backup, and no save ever writes over it.
        QByteArray tag23m = blobIz(Zagolovok{}, {}, {}, {prostoiSI(5)});
        // Index 5 is the last character of the six-byte tag, so just the format letter changes and
        // the rest stays readable.
        tag23m[5] = 'm';
        const QByteArray dva = blobIz(Zagolovok{}, {}, {}, {polnyiSI(5), polnyiSI(8)});
        const struct {
            const char *imya;
            QByteArray file;
            QString prichina;
        } sluchai[] = {
            {"40 bytes", QByteArray(40, 'x'), QStringLiteral("короче 50 байт")},
            {"not LZSS", QByteArray(80, 'y'), QStringLiteral("не сжатый файл программы")},
            {"cut stream", Szhat(dva).left(60), QStringLiteral("сжатые данные испорчены")},
            {"cut content", Szhat(dva.left(dva.size() - 40)), QStringLiteral("содержимое обрывается")},
            {"tag 2.3m", Szhat(tag23m), QStringLiteral("«2.3m»")},
        };
        for (const auto &c : sluchai) {
            // Hidden files are removed too, so a copy or backup from the previous case cannot
            // satisfy the checks.
            for (const QString &f : QDir(prog_).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(prog_ + f);
            registr();
            boxes_.clear();
            PisatFail(dan(), c.file);
            QVERIFY2(!testsupport::ZagrFailDanKakPrograma(dan()), c.imya);
            QVERIFY2(prezhnii(), c.imya);
            QCOMPARE(boxes_.size(), 1);
            const QString &t = boxes_[0];
            QVERIFY2(t.startsWith(TekstYaz(394)) && t.contains(dan()) && t.contains(c.prichina), qPrintable(t));
            QVERIFY2(t.contains(dan() + ".bad"), qPrintable(t));
            QCOMPARE(ChitatFail(dan() + ".bad"), c.file);
            QVERIFY2(!QFileInfo::exists(res()), c.imya);
            // The user goes on: edits, then saves; the file stays, and the save says so once.
            boxes_.clear();
            dobavit(prostoiSI(0));
            // The save reports the blocked file only if there are changes that would be lost;
            // FlagIzmen makes the difference between this save and the next.
            FlagIzmen = true;
            QVERIFY(!testsupport::SohrVseKakPrograma(true));
            QCOMPARE(boxes_.size(), 1);
            QVERIFY2(boxes_[0].startsWith(TekstYaz(391)) && boxes_[0].contains(dan()), qPrintable(boxes_[0]));
            QCOMPARE(ChitatFail(dan()), c.file);
            // Nothing changed: the save is quiet about it.
            boxes_.clear();
            FlagIzmen = false;
            // A record with id 0 counts as new, so it gets a number here and leaves nothing to be
            // saved.
            SpisSI.back()->ID_SI = 200;
            QVERIFY(testsupport::SohrVseKakPrograma(true));
            QVERIFY(boxes_.isEmpty());
            QCOMPARE(ChitatFail(dan()), c.file);
        }
        // Tag "2.3m": the user still comes from the header last read.
        FailIDPolz = 42;
        FailRolPolz = 4;
        FailPravaPolz = 1;
        // Cleared, so the 42 checked below must come from the remembered header.
        IDPolz = 0;
        PisatFail(dan(), Szhat(tag23m));
        QVERIFY(!testsupport::ZagrFailDanKakPrograma(dan()));
        QCOMPARE(IDPolz, 42);
        QCOMPARE(PravaPolz, 1);

        // Another file than the program's own: said, not copied aside, the register kept.
        registr();
        boxes_.clear();
        const QString drugoi = prog_ + QStringLiteral("drugoi.vn2");
        PisatFail(drugoi, QByteArray(40, 'x'));
        QVERIFY(!testsupport::ZagrFailDanKakPrograma(drugoi));
        QVERIFY(prezhnii());
        QCOMPARE(boxes_.size(), 1);
        QVERIFY(boxes_[0].contains(drugoi));
        QVERIFY(!QFileInfo::exists(drugoi + ".bad"));
        // The block applies to the program's own data file, not to another file the user opened.
        QVERIFY(!localfile::ZapisZapreshena(drugoi));
    }

    void countsBeyondTheBytesAreRefused()
    {
        // Every count patched to a huge or negative value: refused at once.
        const QByteArray blob = blobIz(Zagolovok{}, {spr(3, 0, "a"), spr(6, 0, "b"), spr(9, 0, "c")},
                                       {vladelec(1, "x")}, {polnyiSI(5)});
        RegistrDan reg;
        // The unchanged blob must be accepted first; otherwise the refusals below would say
        // nothing about the patched count.
        QCOMPARE(RazobratBlobDan(blob, reg), RazborDan::Ok);
        std::vector<qsizetype> mesta;
        // Header 6 + 4 + 1 + 4 + 8 + 4 = 27: the entry count.
        mesta.push_back(27);
        for (qsizetype p : mesta)
            for (int32_t v : {INT32_MAX, -1, 1 << 28}) {
                QByteArray m = blob;
                for (int i = 0; i < 4; ++i)
                    m[p + i] = char(uint32_t(v) >> (8 * i));
                QCOMPARE(RazobratBlobDan(m, reg), RazborDan::Povrezhden);
            }
        // Any i32 of the blob set to a huge value never leads to a large allocation.
        for (qsizetype p = 6; p + 4 <= blob.size(); ++p) {
            QByteArray m = blob;
            for (int i = 0; i < 4; ++i)
                m[p + i] = char(uint32_t(0x7FFFFFF0) >> (8 * i));
            RazobratBlobDan(m, reg);
            QVERIFY(reg.si.size() <= 1);
        }
    }

    void mutationsNeverCrash()
    {
        std::vector<AListSI> si;
        for (int i = 0; i < 4; ++i) {
            AListSI r = malyiSI(3 + 3 * i);
            // Both settings occur, so the cuts and changes below hit either form of the record.
            r.PROV_TO = i % 2 == 0;
            si.push_back(r);
        }
        const QByteArray blob = blobIz(Zagolovok{}, {spr(5, 0, "В"), spr(8, 0, "М"), spr(11, 12, "МПа")},
                                       {vladelec(3, "З")}, si);
        RegistrDan reg;
        QCOMPARE(RazobratBlobDan(blob, reg), RazborDan::Ok);
        // Every cut of the content: refused, except once the last field is in.
        for (qsizetype len = 0; len < blob.size() - 1; ++len)
            QVERIFY2(RazobratBlobDan(blob.left(len), reg) != RazborDan::Ok, qPrintable(QString::number(len)));
        // The last byte is the end mark; with all fields read, its absence is tolerated.
        QCOMPARE(RazobratBlobDan(blob.left(blob.size() - 1), reg), RazborDan::Ok);
        for (qsizetype i = 0; i < blob.size(); ++i)
            for (uint8_t x : {0xFF, 0x80, 0x01}) {
                QByteArray m = blob;
                m[i] = char(uint8_t(m[i]) ^ x);
                // A changed byte inside a text or number may still give a readable register, so
                // success is allowed, but never with more than the four instruments stored.
                if (RazobratBlobDan(m, reg) == RazborDan::Ok)
                    QVERIFY(reg.si.size() <= 4);
            }

        // The whole reader on damaged files: a clean refusal with the register kept, or a
        // register read whole.
        const QByteArray file = Szhat(blob);
        QVERIFY(!file.isEmpty());
        // Each run starts from a register holding one instrument with id 100. After a refusal that
        // one must still be there; after a success the kept copies must match the working list in
        // number.
        auto start = [&](const QByteArray &f) {
            PisatFail(dan(), f);
            SpisSI.clear();
            rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
            SpisSIIsh.clear();
            dobavit(prostoiSI(100));
            const bool ok = testsupport::ZagrFailDanKakPrograma(dan());
            // Awaited before the backup is removed below, or the worker could create it again for
            // the next run.
            rezerv::Dozhdatsya();   // the backup is written by a worker
            if (ok) {
                QCOMPARE(SpisSIIsh.size(), SpisSI.size());
            } else {
                QCOMPARE(SpisSI.size(), size_t(1));
                QCOMPARE(SpisSI[0]->ID_SI, 100);
            }
            QFile::remove(res());
        };
        // Starts with the empty file and goes on in steps of five bytes.
        for (qsizetype len = 0; len < file.size(); len += 5)
            start(file.left(len));
        QRandomGenerator rng(17);
        for (int k = 0; k < 300; ++k) {
            QByteArray m = file;
            m[int(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
            start(m);
        }
        // Valid streams of damaged content.
        for (int k = 0; k < 150; ++k) {
            // The damage is done before compressing, so the stream itself is valid and the errors
            // reach the parser instead of stopping at the decompression.
            QByteArray m = blob;
            const int n = 1 + int(rng.bounded(4));
            for (int j = 0; j < n; ++j)
                m[int(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
            start(Szhat(m));
            // Cuts to at least 40 bytes. A length beyond the end keeps the blob whole, so complete
            // content occurs here as well.
            start(Szhat(blob.left(rng.bounded(qint64(blob.size())) + 40)));
        }
    }

    void failedSaveKeepsTheOldFile()
    {
        dobavit(prostoiSI(5));
        testsupport::SohrVseKakPrograma(true);
        // Reading the file back sets the id counter to 6 and creates the kept copies, as in a
        // running program.
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        rezerv::Dozhdatsya();   // the backup is written by a worker
        const QByteArray staryi = ChitatFail(dan());
        QVERIFY(!staryi.isEmpty());
        boxes_.clear();
        dobavit(prostoiSI(0));
        SpisSI.back()->Izm = true;
        bool ok = true;
        // The save runs under a small limit on file size, so opening the files works but writing
        // them fails.
        SMalymLimitomFaila([&ok] { ok = testsupport::SohrVseKakPrograma(true); });
        QVERIFY(!ok);
        // One box for the save, naming both files it could not write; the old data file stays.
        QCOMPARE(boxes_.size(), 1);
        QVERIFY(boxes_[0].startsWith(TekstYaz(391)));
        QVERIFY2(boxes_[0].contains(prog_ + "nastr.ini: ") && boxes_[0].contains(dan() + ": "), qPrintable(boxes_[0]));
        QCOMPARE(ChitatFail(dan()), staryi);
        // No hidden file may remain, so the unfinished output of the failed save has to be
        // removed.
        QCOMPARE(QDir(prog_).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
        // The records keep their new ids, and count as saved.
        QCOMPARE(SpisSI[1]->ID_SI, 9);
        QVERIFY(!SpisSI[1]->Izm);
    }

    void passwordsAreStoredAsTyped()
    {
        // Leading and trailing blanks and apostrophes are part of a password, so the cleaning used
        // for names must not be applied to it.
        PAROLUser = QStringLiteral(" па'роль ");
        PNParol = QStringLiteral("'smtp' ");
        testsupport::SohrVseKakPrograma(true);
        const QByteArray nastr = blobFaila(prog_ + QStringLiteral("nastr.ini"));
        // Cleared first, so the values compared below can only come from the stored settings.
        PAROLUser.clear();
        PNParol.clear();
        QVERIFY(PrimenitBlobNastr(nastr));
        QCOMPARE(PAROLUser, QStringLiteral(" па'роль "));
        QCOMPARE(PNParol, QStringLiteral("'smtp' "));
    }
};

QTEST_MAIN(TestDataFile)
#include "test_data_file.moc"
