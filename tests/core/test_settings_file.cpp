/*
 * Checks how the settings, kept in global variables, are laid out as a blob of fields in fixed
 * order, packed into nastr.ini and read back at start-up, and what start-up then does about login
 * and the data file. ozhidaemyiBlob() lays out the same globals by hand, as a second opinion on
 * BlobNastr(), and vseNeUmolch() gives them values to carry. Because the state is global, init()
 * resets it before each test, and a test that reads back must reset it again after saving, or old
 * values would pass for read ones. Hooks and a dialog handler record logins, window, skin and
 * messages; marks in SpisDan and FailIDPolz show whether defaults were rebuilt and the data file
 * was read.
 */
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/lzss.h"
#include "core/settings_file.h"
#include "platform/dialogs.h"
#include "platform/secret.h"
#include "support_files.h"
#include "support/as_windows.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Repeats base, joined by spaces, and cuts the result to exactly n UTF-16 units: "ab" with n = 4
// gives "ab a". A base longer than n is cut as well.
QString dlinnyi(const QString &base, int n)
{
    QString s = base;
    while (s.size() < n)
        s += QStringLiteral(" ") + base;
    return s.left(n);
}

// The blob laid out from the table of rows, independently of the code under test.
QByteArray ozhidaemyiBlob()
{
    // Texts go in through textCopy(), which cuts what it writes and leaves the variable whole. The
    // layout can thus be built before BlobNastr() runs without doing the cutting that
    // blobFollowsTheRowTable() checks. The order of the calls below is the file format: a field
    // added, dropped or moved shifts all that follow it.
    localfile::Writer w;
    w.versiya();
    w.u8(RezhimBD);
    w.textCopy(IPServer, 99);
    w.i32(PortServer);
    w.textCopy(FileBD, 299);
    w.i32(IDPolz);
    w.i32(IDMestaPolz);
    w.u8(SortKolonka);
    w.u8(SortIzmObr);
    w.i32(ShirKol0);
    w.i32(int(SpisKolonok.size()));
    // Counts the columns in view: one for column 0, whose width is ShirKol0, and one for each
    // entry with Chek set.
    int cols = 1;
    for (const auto &k : SpisKolonok) {
        w.u8(k->Chek);
        w.u8(k->tip);
        w.u8(k->Tag);
        w.u8(k->Virov);
        w.i32(k->Widh);
        cols += k->Chek;
    }
    w.u8(ShriftSI.Ch);
    w.i32(ShriftSI.Co);
    w.i32(ShriftSI.He);
    w.textCopy(ShriftSI.Na, 69);
    w.u8(ShriftSI.Pi == TFontPitch::fpFixed ? 4 : ShriftSI.Pi == TFontPitch::fpVariable ? 2 : 1);
    w.i32(ShriftSI.Si);
    // One bit per style: bold 1, italic 2, underline 4, strikeout 8. Bold with underline gives 1 +
    // 4 = 5.
    w.u8(uint8_t(ShriftSI.St.fsBold | ShriftSI.St.fsItalic << 1 | ShriftSI.St.fsUnderline << 2
                 | ShriftSI.St.fsStrikeOut << 3));
    for (int v : {cols, OknoLeft, OknoTop, OknoHeight, OknoWidth, 0})
        w.i32(v);
    for (uint8_t v : {Isp_zvuk, PokHint, Intelekt, Zapoln_Var, Kol_InvB, Kol_Inv, KolDnPredPov,
                      KolDnPredPovB, IspColorListV})
        w.u8(v);
    for (int v : {PeredPovC, ProsrPovC, PeredTOC, ProsrTOC})
        w.i32(v);
    w.u8(Pok_Pedpr);
    w.u8(KolCopChek);
    w.textCopy(ImyaPrintera, 199);
    for (const QString *s : {&FailSpis, &FailKart, &FailGrafPov, &FailGrafTO})
        w.textCopy(*s, 299);
    for (uint8_t v : {PokVseIzmrB, PokVseIzmr1, UdalNePovGod, UdalNeTOGod, CopyFlCopy, DniOtkat})
        w.u8(v);
    w.i32(Color_DniOtkat);
    w.u8(PoluSoob);
    // Filler that still takes its place in the layout; without it the user's name would start
    // eight bytes early.
    w.zeros(8);
    w.textCopy(FIOUser, 199);
    w.textCopy(FIOUserKr, 99);
    w.textCopy(DOLZNUser, 99);
    w.textCopy(POLN_DOLZUser, 149);
    w.textCopy(TELUser, 59);
    w.textCopy(PAROLUser, 14);
    w.u8(NomSkin);
    // The numbers are limits in characters. An M_Scet of 310 characters goes into the file as its
    // first 49.
    const std::pair<const QString *, int> firma[] = {
        {&M_Nazva, 199}, {&M_DolzRuk, 199}, {&M_FIORuk, 149}, {&M_FIORukKr, 99}, {&M_Adres, 299},
        {&M_Tel, 59},    {&M_Fax, 59},      {&M_Email, 99},   {&M_Bank, 199},    {&M_AdrBank, 299},
        {&M_Scet, 49},   {&M_KScet, 49},    {&M_INN, 49},     {&M_KPP, 49},      {&M_BIK, 49},
        {&M_MFO, 49},    {&M_OKVED, 49},    {&M_SvidReg, 99}, {&M_Prim, 299}};
    for (const auto &[s, lim] : firma)
        w.textCopy(*s, lim);
    for (uint8_t v : {IspParol, AutoCloseProg, NaEkran, AutoSohr, AutoSohrM, IspFontUmolt, AutoZagr, HranIstr})
        w.u8(v);
    // The block is 64 bytes long whatever the size of the dictionary: missing entries are written
    // as 0, and entries from index 64 on are not written.
    for (int i = 0; i < 64; ++i)
        w.u8(i < int(SpisDan.size()) ? SpisDan[size_t(i)]->Upr_Dan : 0);
    w.i32(int(SpisDOA.size()));
    // The ID is not stored. After reading it is the position in the file, counted from 1.
    for (const auto &d : SpisDOA) {
        w.u8(d->ISP);
        w.textCopy(d->NAME, 199);
        w.u8(d->EXPORT);
    }
    for (uint8_t v : {SohrFotoDoc, DatPoslProfIsp, PokazVse, IspStrih, PrekSIHozn, ObedShozSI, SprKolZapDK})
        w.u8(v);
    w.i32(VybrStroka[0]);
    for (uint8_t v : {TolkoSvoiSpr, PometUdalSI, ZagrSIuskor})
        w.u8(v);
    w.textCopy(ImyaComp, 29);
    for (uint8_t v : {ZaprRabProg, SvorTray, EmailPoverk})
        w.u8(v);
    w.textCopy(PNLogin, 99);
    w.textCopy(PNParol, 99);
    w.textCopy(PNEmail, 99);
    w.textCopy(PNHost, 99);
    w.i32(PNPort);
    // The count includes the closing zero, and each character takes a full i32: "ab" goes out as
    // 3, 97, 98, 0. An empty text is the count 1 alone, with no zero after it.
    w.i32(int(TekstEmail.size()) + 1);
    if (!TekstEmail.isEmpty()) {
        for (QChar c : TekstEmail)
            w.i32(c.unicode());
        w.i32(0);
    }
    for (uint8_t v : {SortKolonkaIstr, SortObr, PokPolZagr})
        w.u8(v);
    w.textCopy(PutDan, 299);
    // KorDTPov is signed and goes out as its raw byte: -28 becomes 228.
    for (uint8_t v : {EmailSost, uint8_t(KorDTPov), Zvezda, IspStrihOtkrSI, AutoBlok})
        w.u8(v);
    w.i32(AutoBlokT);
    w.u8(UskorUpdateSI);
    w.u8(KolPovStroka);
    // 93 zero bytes in all, which stand between the last setting and the closing mark.
    w.zeros(9 + 16 + 48 + 20);
    w.konec();
    return w.blob();
}

// Every setting away from its default; texts longer than any limit.
void vseNeUmolch(const QString &prog)
{
    RezhimBD = 2;
    IPServer = dlinnyi(QStringLiteral("сервер.предприятие.рф"), 120);
    PortServer = 3051;
    FileBD = dlinnyi(QStringLiteral("/var/lib/firebird/данные.fdb"), 300);
    IDPolz = 17;
    IDMestaPolz = 23;
    SortKolonka = 5;
    SortIzmObr = 1;
    ShirKol0 = 31;
    OchistSpisok(SpisKolonok);
    // Sixty columns with the tags 1 to 60. Every third, starting with tag 1, is switched off, so
    // 40 are shown and the column count in the blob is 41.
    for (int i = 0; i < 60; ++i) {
        auto k = std::make_unique<AListListV>();
        k->Chek = i % 3 != 0;
        k->tip = uint8_t(i % 4);
        k->Tag = uint8_t(i + 1);
        k->Virov = uint8_t(i % 3);
        k->Widh = 40 + i;
        SpisKolonok.push_back(std::move(k));
    }
    ShriftSI = TFon{204, 0x123456, -13, dlinnyi(QStringLiteral("DejaVu Sans"), 80), TFontPitch::fpFixed, 11,
                    TFontStyles{true, false, true, false}};
    OknoLeft = 120;
    OknoTop = 800;
    OknoHeight = 640;
    OknoWidth = 1024;
    Isp_zvuk = 0; PokHint = 0; Intelekt = 0; Zapoln_Var = 0; Kol_InvB = 1; Kol_Inv = 8;
    KolDnPredPov = 45; KolDnPredPovB = 0; IspColorListV = 0;
    PeredPovC = 1; ProsrPovC = 2; PeredTOC = 3; ProsrTOC = 4;
    Pok_Pedpr = 0; KolCopChek = 3;
    ImyaPrintera = dlinnyi(QStringLiteral("Принтер"), 250);
    // These are names only; no file is created here. The reader drops a template whose file is
    // missing, so a test that expects the names back has to create the files first.
    FailSpis = QStringLiteral("spis.fr3");
    FailKart = prog + QStringLiteral("shabl/kart.fr3");
    FailGrafPov = QStringLiteral("graf.fr3");
    FailGrafTO = QStringLiteral("grafto.fr3");
    PokVseIzmrB = 0; PokVseIzmr1 = 2; UdalNePovGod = 0; UdalNeTOGod = 0; CopyFlCopy = 0; DniOtkat = 90;
    Color_DniOtkat = 777;
    PoluSoob = 1;
    FIOUser = dlinnyi(QStringLiteral("Иванов Иван Иванович"), 210);
    FIOUserKr = dlinnyi(QStringLiteral("Иванов И.И."), 110);
    DOLZNUser = dlinnyi(QStringLiteral("Метролог"), 110);
    POLN_DOLZUser = dlinnyi(QStringLiteral("Главный метролог"), 160);
    TELUser = dlinnyi(QStringLiteral("+7 900 000-00-00"), 70);
    PAROLUser = QStringLiteral(" пароль с пробелами ");    // 20: cut to 14
    NomSkin = 12;
    int n = 0;
    for (QString *s : {&M_Nazva, &M_DolzRuk, &M_FIORuk, &M_FIORukKr, &M_Adres, &M_Tel, &M_Fax, &M_Email,
                       &M_Bank, &M_AdrBank, &M_Scet, &M_KScet, &M_INN, &M_KPP, &M_BIK, &M_MFO, &M_OKVED,
                       &M_SvidReg, &M_Prim})
        *s = dlinnyi(QStringLiteral("реквизит%1").arg(++n), 310);
    IspParol = 0; AutoCloseProg = 1; NaEkran = 0; AutoSohr = 1; AutoSohrM = 5; IspFontUmolt = 0;
    AutoZagr = 1; HranIstr = 0;
    OchistSpisok(SpisDan);
    // One entry more than the 64 the file can hold. Entry 63 gets 63 % 4 = 3, the value
    // fullRoundTrip() looks for.
    for (int i = 0; i < 65; ++i) {
        auto d = std::make_unique<AListDan>();
        d->Upr_Dan = uint8_t(i % 4);
        SpisDan.push_back(std::move(d));
    }
    OchistSpisok(SpisDOA);
    // Only the middle report is off and only the last one is exported, so a mix-up of the two
    // flags or of the order shows.
    for (int i = 0; i < 3; ++i) {
        auto d = std::make_unique<TDOA>();
        d->ID = i + 1;
        d->ISP = i != 1;
        d->NAME = QStringLiteral("Отчёт %1").arg(i + 1);
        d->EXPORT = i == 2;
        SpisDOA.push_back(std::move(d));
    }
    SohrFotoDoc = 1; DatPoslProfIsp = 0; PokazVse = 0; IspStrih = 1; PrekSIHozn = 1; ObedShozSI = 0;
    SprKolZapDK = 1;
    VybrStroka[0] = 41;
    TolkoSvoiSpr = 1; PometUdalSI = 1; ZagrSIuskor = 0;
    // Forty characters against a limit of 29. This variable is not shortened on writing, unlike
    // the other long texts.
    ImyaComp = dlinnyi(QStringLiteral("РАБОЧАЯ-СТАНЦИЯ"), 40);
    ZaprRabProg = 1; SvorTray = 1; EmailPoverk = 1;
    PNLogin = dlinnyi(QStringLiteral("metrolog"), 120);
    // The outer spaces and the tab belong to the password and must survive the trip.
    PNParol = QStringLiteral("  секрет\tс табуляцией  ");
    PNEmail = dlinnyi(QStringLiteral("metrolog@example.ru"), 120);
    PNHost = dlinnyi(QStringLiteral("smtp.example.ru"), 120);
    PNPort = 587;
    TekstEmail = QStringLiteral("С уважением,\r\nотдел метрологии");
    SortKolonkaIstr = 2; SortObr = 1; PokPolZagr = 0;
    PutDan = dlinnyi(prog + QStringLiteral("данные"), 320);
    // KorDTPov is negative on purpose: read back as an unsigned byte it would come out as 228.
    EmailSost = 1; KorDTPov = -28; Zvezda = 1; IspStrihOtkrSI = 1; AutoBlok = 1;
    AutoBlokT = 600;
    UskorUpdateSI = 0;
    KolPovStroka = 5;
}

struct Zapisi {
    int login = 0;
    QList<QList<int>> okno;
    QList<int> skin;
    bool razreshit = true;
};

} // namespace

// Qt Test runs the private slots; the helpers above them are ordinary members. prog_, z_ and
// boxes_ are renewed by init(), while cfg_ with the key file lasts for the whole run.
class TestSettingsFile : public QObject {
    Q_OBJECT

    // A data file of one instrument whose header names user idPolz: a read of it
    // shows as FailIDPolz and one instrument.
    void pisatDannye(int idPolz)
    {
        // BlobDan() takes the user for the header from the global IDPolz, so that is swapped for
        // the write and put back after it. The call also leaves SpisSI empty and FailIDPolz at -1,
        // so it must come before the start-up it prepares.
        const int bylo = IDPolz;
        IDPolz = idPolz;
        SpisSI.clear();
        SpisSI.push_back(std::make_unique<AListSI>());
        NovSI(*SpisSI[0], false);
        SpisSI[0]->ID_SI = 5;
        QVERIFY(localfile::WriteLocalFile(prog_ + QStringLiteral("danie.vn2"), BlobDan()));
        SpisSI.clear();
        IDPolz = bylo;
        FailIDPolz = -1;
    }
    // The dictionary marked: a rebuild of the defaults (ZapolnPolya) takes the mark away.
    static void metka()
    {
        // The mark needs an entry to sit on, and after a reset the dictionary may be empty.
        if (SpisDan.empty())
            SpisDan.push_back(std::make_unique<AListDan>());
        SpisDan[0]->Name = QStringLiteral("метка");
    }
    // An empty dictionary does not count as rebuilt: there must be a first entry and it must have
    // lost the mark.
    static bool poUmolchaniyu() { return !SpisDan.empty() && SpisDan[0]->Name != QStringLiteral("метка"); }
    // Holds only after init() or pisatDannye() has set FailIDPolz to -1.
    static bool dannyeProchitany() { return FailIDPolz != -1; }

    QTemporaryDir cfg_;
    QTemporaryDir dir_;
    QString prog_;
    Zapisi z_;
    QStringList boxes_;

    QString ini() const { return prog_ + QStringLiteral("nastr.ini"); }

    // A failed QVERIFY here leaves only the helper; the calling test goes on, though it is
    // reported as failed.
    void pisat(const QString &path, const QByteArray &b)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QByteArray chitat(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Packs a hand-made blob the way the settings file expects it, for tests that need contents
    // ZapisNastr() would not write.
    QByteArray szhat(const QByteArray &blob)
    {
        QByteArray s;
        HS_LZSS_Compress().Compress(blob, s, 4);
        return s;
    }
    // The unpacked content of nastr.ini, or an empty array when nothing could be read.
    QByteArray blobFaila()
    {
        QByteArray b;
        localfile::ReadLocalFile(ini(), &b);
        return b;
    }

private slots:
    // Runs once. The key folder is redirected before any password is protected, so the tests do
    // not touch the key of the user running them. The handler answers each box at once, so no test
    // waits for a person.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", cfg_.path().toUtf8());
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes_ << r.text;
            return platform::Answer::Ok;
        });
    }

    // Called by Qt Test before each test, and by hand inside some tests to start a second case
    // from a clean state.
    void init()
    {
        SbrosSostoyaniya();
        SbrosNastroek();
        IspParolA = false;
        // Removes what the test before left behind, including .bad copies and backups that later
        // checks look for.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        prog_ = dir_.path() + '/';
        PutProg = prog_;
        PutFiles = prog_ + QStringLiteral("files");
        TekPapka = dir_.path();
        PutDan = TekPapka;
        z_ = Zapisi();
        boxes_.clear();
        NastrHooks &h = nastrHooks();
        // Drops hooks that a test added for itself, such as the column widths, before the common
        // ones are set.
        h = NastrHooks();
        // Reads z_.razreshit at the time of the call, so a test may still change the answer after
        // init().
        h.otkrVvodParol = [this] {
            ++z_.login;
            VhodRazreshen = z_.razreshit;
        };
        FailIDPolz = -1;
        // Comes after the resets, which would otherwise take the mark away.
        metka();
        h.primenOkno = [this](int l, int t, int hh, int ww) { z_.okno << QList<int>{l, t, hh, ww}; };
        h.ustSkin = [this](int n) { z_.skin << n; };
    }

    void fieldEncodings()
    {
        localfile::Writer w;
        w.versiya();
        w.u8(7);
        w.i32(-2);
        w.f64(1.5);
        QString t = QStringLiteral("АБВ");
        // text() cuts the variable it is given as well as the output, which the next check shows.
        w.text(t, 2);
        QCOMPARE(t, QStringLiteral("АБ"));
        // An empty text is just a zero length, with no zero units after it.
        w.textWhole(QString());
        w.konec();
        // Numbers are little-endian. A text is a two-byte length and then UTF-16: "АБ" takes 4
        // bytes and two zero units 4 more, hence 08 00. The literal is split because "\x04"
        // followed directly by "2" would be read as one longer hex escape. The size is given
        // because the bytes contain zeros.
        const QByteArray want("\x05\x04" "2.3n" "\x07" "\xFE\xFF\xFF\xFF"
                              "\x00\x00\x00\x00\x00\x00\xF8\x3F"
                              "\x08\x00" "\x10\x04\x11\x04\x00\x00\x00\x00"
                              "\x00\x00" "\x05", 6 + 1 + 4 + 8 + 10 + 2 + 1);
        QCOMPARE(w.blob(), want);

        localfile::Reader r(w.blob());
        QCOMPARE(r.versiya(), QByteArray("2.3n"));
        QCOMPARE(r.u8(), uint8_t(7));
        QCOMPARE(r.i32(), -2);
        QCOMPARE(r.f64(), 1.5);
        QCOMPARE(r.text(), QStringLiteral("АБ"));
        QCOMPARE(r.text(), QString());
        QCOMPARE(r.u8(), uint8_t(5));
        QVERIFY(r.ok());
        // A read past the end gives 0 and clears ok() for good, so a caller can read a run of
        // fields and check once at the end.
        QCOMPARE(r.i32(), 0);     // past the end
        QVERIFY(!r.ok());
        QCOMPARE(r.text(), QString());

        // A count larger than what is left fails; a text with no zero unit ends at its count.
        localfile::Reader r2(QByteArray("\x10\x00\x41\x00", 4));
        QCOMPARE(r2.text(), QString());
        QVERIFY(!r2.ok());
        // The length 4 covers "AB" exactly. Reading 7 next shows that the position moves by the
        // length, not by a search for a zero.
        localfile::Reader r3(QByteArray("\x04\x00\x41\x00\x42\x00\x07", 7));
        QCOMPARE(r3.text(), QStringLiteral("AB"));
        QCOMPARE(r3.u8(), uint8_t(7));
        QVERIFY(r3.ok());
        // A surrogate pair is never cut in half.
        QCOMPARE(localfile::ObrezTekst(QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600"), 3),
                 QStringLiteral("ab"));
    }

    void blobFollowsTheRowTable()
    {
        vseNeUmolch(prog_);
        PAROLUser.clear();      // protected values differ run to run; checked on their own
        PNParol.clear();
        // Laid out before BlobNastr(), which shortens the globals; taken later, it could not show
        // that both sides cut the same way.
        const QByteArray want = ozhidaemyiBlob();
        QCOMPARE(BlobNastr(false), want);
        // The writer cuts the variables themselves.
        QCOMPARE(FileBD.size(), 299);
        QCOMPARE(IPServer.size(), 99);
        QCOMPARE(M_Scet.size(), 49);
        QCOMPARE(ShriftSI.Na.size(), 69);
        QCOMPARE(ImyaComp.size(), 40);      // the computer's name is only written cut
        // The shortened variables give the same bytes again, so saving twice does not change the
        // file's content.
        QCOMPARE(ozhidaemyiBlob(), want);
    }

    void defaultsBlob()
    {
        // An empty e-mail text is the single i32 1; a fresh start's blob has every default.
        const QByteArray b = BlobNastr(false);
        QCOMPARE(b, ozhidaemyiBlob());
        QVERIFY(b.contains(QByteArray("\x01\x00\x00\x00\x00\x00\x01", 7)));   // N=1, then rows 106-108
        // Building the blob has no side effect that makes the next one longer.
        QCOMPARE(BlobNastr(false).size(), b.size());
    }

    void fullRoundTrip()
    {
        vseNeUmolch(prog_);
        // The templates and reports named by vseNeUmolch() must exist before the read, or the
        // reader would drop them and the blobs would differ.
        QDir().mkpath(prog_ + QStringLiteral("shabl"));
        for (const QString &f : {QStringLiteral("spis.fr3"), QStringLiteral("shabl/kart.fr3"),
                                 QStringLiteral("graf.fr3"), QStringLiteral("grafto.fr3"),
                                 QStringLiteral("Отчёт 1.fr3"), QStringLiteral("Отчёт 2.fr3"),
                                 QStringLiteral("Отчёт 3.fr3")})
            pisat(prog_ + f, "x");
        QVERIFY(ZapisNastr(true));
        QVERIFY(boxes_.isEmpty());
        // init() names this folder but does not create it; the save did.
        QVERIFY(QFileInfo(PutFiles).isDir());
        // Taken after the save, which has already cut PAROLUser from 20 characters to 14.
        const QString parol = PAROLUser, pnParol = PNParol;
        QCOMPARE(parol, QStringLiteral(" пароль с проб"));
        // Compared later with the same layout of the globals read back. The file itself would not
        // do for that, because it holds the passwords protected.
        const QByteArray written = ozhidaemyiBlob();
        const QString imya = ImyaComp;

        SbrosNastroek();
        SbrosSostoyaniya();
        PutProg = prog_;
        for (auto &d : SpisDan)
            d->Upr_Dan = 0;
        SpisDan.clear();
        // The stored bytes go into entries that already exist, so the dictionary needs its size
        // before the read. There are 64 bytes for 65 entries, and the last one keeps its 0.
        for (int i = 0; i < 65; ++i)
            SpisDan.push_back(std::make_unique<AListDan>());
        metka();
        pisatDannye(0);
        ImyaComp = imya;
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(PAROLUser, parol);
        QCOMPARE(PNParol, pnParol);
        QCOMPARE(ozhidaemyiBlob(), written);
        QCOMPARE(SpisDan[63]->Upr_Dan, uint8_t(3));
        QCOMPARE(SpisDan[64]->Upr_Dan, uint8_t(0));
        QCOMPARE(int(SpisDOA.size()), 3);
        QCOMPARE(SpisDOA[2]->ID, 3);
        QCOMPARE(KorDTPov, int8_t(-28));
        // Applied on every path: columns, skin, then (no password) the data file.
        QCOMPARE(KolonkiPokaz[1], false);
        QCOMPARE(KolonkiPokaz[2], true);
        QCOMPARE(KolonkiTeg[57], uint8_t(57));
        QCOMPARE(z_.skin, QList<int>{12});
        // Left, top, height, width, in the order of the hook's parameters, and applied once.
        QCOMPARE(z_.okno, (QList<QList<int>>{{120, 800, 640, 1024}}));
        QVERIFY(!poUmolchaniyu());
        // Neither IspParol nor IspParolA asks for a password, so entry is granted without the
        // login hook being called.
        QCOMPARE(z_.login, 0);
        QVERIFY(VhodRazreshen);
        QVERIFY(dannyeProchitany());
        QCOMPARE(int(SpisSI.size()), 1);
    }

    // Each row damages another layer: the length, the header, the packed stream, or the content
    // inside a sound stream. Qt Test calls this before init(), so the settings in the good file
    // are whatever the globals hold; the rows need just a well-formed file.
    void missingShortOrDamagedFileGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        const QByteArray good = szhat(BlobNastr(false));
        QTest::newRow("49 bytes") << good.left(49) << true;
        QByteArray hdr = good;
        hdr[2] = 'X';
        QTest::newRow("not LZSS") << hdr << true;
        QByteArray wide = good;
        wide[8] = char(20);
        QTest::newRow("W 20") << wide << true;
        QTest::newRow("cut stream") << good.left(good.size() / 2) << true;
        // This one unpacks without an error. The content ends after 300 bytes, so it is the field
        // reader that has to refuse it.
        QTest::newRow("short content") << szhat(BlobNastr(false).left(300)) << true;
    }
    void missingShortOrDamagedFileGivesDefaults()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, exists);
        if (exists)
            pisat(ini(), file);
        // Values that the fallback must take away. IspParolA left on would ask for the login, so
        // both it and IspParol have to end up off for the start to go through without one.
        IDPolz = 9;
        IspParolA = true;
        Isp_zvuk = 0;   // not part of the missing-file rules: keeps its value
        pisatDannye(0);
        testsupport::ChitNastrKakPrograma();
        QVERIFY(poUmolchaniyu());
        QCOMPARE(IspParol, uint8_t(0));
        QCOMPARE(IspParolA, false);
        QCOMPARE(IDPolz, 0);
        QCOMPARE(Isp_zvuk, uint8_t(0));
        QCOMPARE(z_.login, 0);
        QVERIFY(VhodRazreshen);
        QVERIFY(dannyeProchitany());
        // A missing file is an ordinary first start: no message, and saving is allowed.
        if (!exists) {
            QVERIFY(boxes_.isEmpty());
            QVERIFY(ZapisNastr(true));
            return;
        }
        // A damaged file is said, kept beside itself as .bad, and never written over.
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].contains(ini()), qPrintable(boxes_[0]));
        QVERIFY(boxes_[0].contains(QStringLiteral("Причина: ")));
        QCOMPARE(chitat(ini() + ".bad"), file);
        // Changes a setting, so that a save which went through would leave different bytes in the
        // file.
        Isp_zvuk = 1;
        QVERIFY(!ZapisNastr(true));
        // The backup is refused too, while the damaged file stands, so nastr.res must not appear.
        QVERIFY(!ZapisNastr(false));
        QCOMPARE(chitat(ini()), file);
        QVERIFY(!QFileInfo::exists(prog_ + QStringLiteral("nastr.res")));
        // The whole save leaves it too, without a box of its own: the start said it.
        boxes_.clear();
        // The whole save still counts as done, although the settings were left out of it.
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(chitat(ini()), file);
    }

    // The reader and the step after it tell their caller; neither shows a box. The
    // settings' message comes before the login, the data file's after it.
    void readerAndLoginStepReportToTheirCaller()
    {
        // A well-formed file with the tag "2.3m" where the writer now puts "2.3n". The zeros make
        // it long enough not to be refused for its size.
        localfile::Writer w;
        w.versiya("2.3m");
        for (int i = 0; i < 200; ++i)
            w.u8(0);
        pisat(ini(), szhat(w.blob()));   // another version: read as defaults, the login asked
        pisatDannye(0);
        // Overwrites the data file just written. Of the call before it, the reset of FailIDPolz
        // and SpisSI is what remains.
        pisat(prog_ + QStringLiteral("danie.vn2"), QByteArray(60, 'x'));
        z_.razreshit = true;
        QStringList soobsheniya;
        QVERIFY(!ChitNastr(&soobsheniya));
        QCOMPARE(soobsheniya.size(), 1);
        QVERIFY2(soobsheniya[0].contains(ini()) && soobsheniya[0].contains(QStringLiteral("«2.3m»")),
                 qPrintable(soobsheniya[0]));
        QCOMPARE(z_.login, 0);   // not yet: the caller shows the message first
        QString t;
        // Login comes first and the data file after it. The damaged data file makes the step
        // return false with the reason in t, although the login itself was granted.
        QVERIFY(!VhodIZagrDan(&t));
        QCOMPARE(z_.login, 1);
        QVERIFY2(t.contains(prog_ + QStringLiteral("danie.vn2")) && t.contains(QStringLiteral("Причина: ")),
                 qPrintable(t));
        QVERIFY(boxes_.isEmpty());

        // Both files good: true, nothing to say.
        init();
        IspParolA = false;
        QVERIFY(ZapisNastr(true));
        pisatDannye(0);
        soobsheniya.clear();
        t.clear();
        QVERIFY(ChitNastr(&soobsheniya));
        QVERIFY(VhodIZagrDan(&t));
        QVERIFY(soobsheniya.isEmpty() && t.isEmpty());
        QVERIFY(dannyeProchitany());

        // A settings file that cannot be written: false and the message naming it.
        QFile::remove(ini());
        // Replacing a folder by a file fails even for root, which a read-only permission would not
        // ensure.
        QVERIFY(QDir().mkpath(ini()));   // a folder where the file should go
        QVERIFY(!ZapisNastr(true, &t));
        // The message opens with text 391 of the language table and then names the file and the
        // reason.
        QVERIFY2(t.startsWith(TekstYaz(391)) && t.contains(ini() + QStringLiteral(": ")), qPrintable(t));
        QVERIFY(boxes_.isEmpty());
    }

    // Unlike a damaged file, one with another tag does not rebuild the defaults: the globals stay
    // as they were, the mark included, and the login is asked.
    void otherTagReadsNothingAndAsksThePassword()
    {
        localfile::Writer w;
        w.versiya("2.3m");
        for (int i = 0; i < 200; ++i)
            w.u8(0);
        pisat(ini(), szhat(w.blob()));
        const QByteArray before = BlobNastr(false);
        // With the login refused, the data file must not be opened.
        z_.razreshit = false;
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(BlobNastr(false), before);
        QVERIFY(!poUmolchaniyu());
        QCOMPARE(z_.login, 1);
        QCOMPARE(RezhimKart, 0);
        QVERIFY(!VhodRazreshen);
        QVERIFY(!dannyeProchitany());
        // Said with the tag it holds; the file of another version is never written over.
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].contains(QStringLiteral("«2.3m»")), qPrintable(boxes_[0]));
        QVERIFY(!ZapisNastr(true));
        QCOMPARE(chitat(ini()), szhat(w.blob()));

        // Without a login dialog the entry stays refused.
        init();
        pisat(ini(), szhat(w.blob()));
        nastrHooks().otkrVvodParol = nullptr;
        // Set to true beforehand, so the start has to take the permission away and not merely
        // leave it unset.
        VhodRazreshen = true;
        testsupport::ChitNastrKakPrograma();
        QVERIFY(!VhodRazreshen);
        QVERIFY(!dannyeProchitany());
    }

    void administratorPasswordAsksToo()
    {
        // The file says no password; the administrator's option asks all the same.
        IspParol = 0;
        QVERIFY(ZapisNastr(true));
        // Not a field of nastr.ini, so it is set directly and the file still says that no password
        // is needed.
        IspParolA = true;
        pisatDannye(0);
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(z_.login, 1);
        QVERIFY(VhodRazreshen);
        QVERIFY(dannyeProchitany());
    }

    // The values are written as they stand and put right on reading, so files saved with bad
    // values are corrected too.
    void readingRules()
    {
        // The left edge is accepted from 0 to 1200. Both 1300 and the top edge of -5 are replaced
        // by 50, not moved to the nearest limit.
        OknoLeft = 1300;
        OknoTop = -5;
        // Raised to 30, the smallest value the reader lets through.
        AutoBlokT = 10;
        IspParol = 0;
        IDPolz = 3;
        TekstEmail = QStringLiteral("  Текст письма\r\n");
        ShriftSI.Na = QStringLiteral("Arial");
        // Four cases: a name found in the program folder is kept as written, a name without a file
        // becomes empty, an existing full path is kept, and a path that does not exist here
        // becomes empty.
        FailKart = QStringLiteral("kart.fr3");
        FailSpis = QStringLiteral("net.fr3");
        FailGrafPov = prog_ + QStringLiteral("podpapka/graf.fr3");
        FailGrafTO = QStringLiteral("C:\\Program Files\\Vestln\\grafto.fr3");
        pisat(prog_ + QStringLiteral("kart.fr3"), "x");
        QDir().mkpath(prog_ + QStringLiteral("podpapka"));
        pisat(prog_ + QStringLiteral("podpapka/graf.fr3"), "x");
        // The second report gets no .fr3 file and is dropped on reading. The others keep the
        // numbers of their places in the file, so the IDs are 1 and 3, with a gap.
        for (int i = 0; i < 3; ++i) {
            auto d = std::make_unique<TDOA>();
            d->NAME = QStringLiteral("ДО%1").arg(i + 1);
            SpisDOA.push_back(std::move(d));
        }
        pisat(prog_ + QStringLiteral("ДО1.fr3"), "x");
        pisat(prog_ + QStringLiteral("ДО3.fr3"), "x");
        QVERIFY(ZapisNastr(true));
        SbrosNastroek();
        // The header names user 3, the same as the IDPolz saved in the settings above.
        pisatDannye(3);
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(OknoLeft, 50);
        QCOMPARE(OknoTop, 50);
        QCOMPARE(AutoBlokT, 30);
        QCOMPARE(TekstEmail, QStringLiteral("Текст письма"));
        QCOMPARE(ShriftSI.Na, QStringLiteral("Arial"));
        QCOMPARE(FailKart, QStringLiteral("kart.fr3"));
        QCOMPARE(FailSpis, QString());
        QCOMPARE(FailGrafPov, prog_ + QStringLiteral("podpapka/graf.fr3"));
        QCOMPARE(FailGrafTO, QString());
        QCOMPARE(int(SpisDOA.size()), 2);
        QCOMPARE(SpisDOA[0]->ID, 1);
        QCOMPARE(SpisDOA[1]->ID, 3);
        QCOMPARE(SpisDOA[1]->NAME, QStringLiteral("ДО3"));
        // The administrator account's start: the data file is read, then the list emptied.
        QVERIFY(dannyeProchitany());
        QVERIFY(SpisSI.empty());

        init();
        // Values the rules must leave alone; 1200 is the highest left edge that is accepted.
        OknoTop = 800;
        OknoLeft = 1200;
        AutoBlokT = 3600;
        QVERIFY(ZapisNastr(true));
        SbrosNastroek();
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(OknoTop, 800);
        QCOMPARE(OknoLeft, 1200);
        QCOMPARE(AutoBlokT, 3600);
    }

    void fontCodes()
    {
        // A byte above 15 is no valid set of styles. It gives none at all; its low bits are not
        // used.
        QCOMPARE(BaitVStil(16), TFontStyles());
        QCOMPARE(BaitVStil(255), TFontStyles());
        QCOMPARE(BaitVStil(15), (TFontStyles{true, true, true, true}));
        // 6 = 2 + 4, so the second and third styles are on.
        QCOMPARE(BaitVStil(6), (TFontStyles{false, true, true, false}));
        for (int b = 0; b < 16; ++b)
            QCOMPARE(StilVBait(BaitVStil(uint8_t(b))), uint8_t(b));
        // Only 2 and 4 have a meaning of their own. The codes are not bits to be combined, so 3
        // falls back to the default pitch.
        QCOMPARE(BaitVShag(1), TFontPitch::fpDefault);
        QCOMPARE(BaitVShag(3), TFontPitch::fpDefault);
        QCOMPARE(BaitVShag(2), TFontPitch::fpVariable);
        QCOMPARE(BaitVShag(4), TFontPitch::fpFixed);
        QCOMPARE(ShagVBait(TFontPitch::fpDefault), uint8_t(1));
        QCOMPARE(ShagVBait(TFontPitch::fpVariable), uint8_t(2));
        QCOMPARE(ShagVBait(TFontPitch::fpFixed), uint8_t(4));
    }

    // The argument of BlobNastr() decides whether column widths are fetched from the view. The
    // window position is fetched either way, as OknoWidth shows after the first call.
    void columnWidthsComeFromTheViewOnlyForTheIni()
    {
        for (int i = 0; i < 3; ++i) {
            auto k = std::make_unique<AListListV>();
            k->Chek = i != 1;
            k->Tag = uint8_t(i + 1);
            k->Widh = 100 + i;
            SpisKolonok.push_back(std::move(k));
        }
        // A pretend view with three columns: column 0 and the two list entries that are shown.
        // Column n is 10 + n wide.
        nastrHooks().shirinaKolonkiLV1 = [](int col) { return 10 + col; };
        nastrHooks().kolKolonokLV1 = [] { return 3; };
        nastrHooks().tekOkno = [](int &l, int &t, int &h, int &w) {
            l = 1;
            t = 2;
            h = 3;
            w = 4;
            return true;
        };
        BlobNastr(false);
        // Still the default, as the view was not asked.
        QCOMPARE(ShirKol0, 23);
        QCOMPARE(SpisKolonok[0]->Widh, 100);
        QCOMPARE(SpisKolonok[2]->Widh, 102);
        QCOMPARE(OknoWidth, 4);
        BlobNastr(true);
        QCOMPARE(ShirKol0, 10);
        // View columns are numbered over the shown entries alone. Entry 0 is column 1 with width
        // 11; entry 1 is hidden and has no column; entry 2 is column 2 with width 12.
        QCOMPARE(SpisKolonok[0]->Widh, 11);
        QCOMPARE(SpisKolonok[1]->Widh, 101);     // not shown: keeps its width
        QCOMPARE(SpisKolonok[2]->Widh, 12);
    }

    void passwordsAreStoredProtected()
    {
        PAROLUser = QStringLiteral("Пар оль1");
        PNParol = QStringLiteral(" smtp-секрет ");
        QVERIFY(ZapisNastr(true));
        const QByteArray blob = blobFaila();
        // Texts lie in the file as UTF-16, so the search needs the same bytes. A search for UTF-8
        // would find nothing even if the password stood there in clear.
        auto utf16 = [](const QString &s) { return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2); };
        QVERIFY(!blob.contains(utf16(QStringLiteral("Пар оль1"))));
        QVERIFY(!blob.contains(utf16(QStringLiteral("smtp-секрет"))));
        QVERIFY(blob.contains(utf16(platform::kSecretMarker)));
        QFileInfo key(platform::secretKeyPath());
        QVERIFY(key.isFile());
        QVERIFY(key.absoluteFilePath().startsWith(cfg_.path()));
        // Nobody but the owner may read or write the key file.
        QCOMPARE(int(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)), 0);
        SbrosNastroek();
        SbrosSostoyaniya();
        PutProg = prog_;
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(PAROLUser, QStringLiteral("Пар оль1"));
        QCOMPARE(PNParol, QStringLiteral(" smtp-секрет "));

        // Another user's key cannot open it: the value reads as empty.
        QString stored, back;
        QVERIFY(platform::protectSecret(QStringLiteral("x"), &stored));
        QVERIFY(platform::unprotectSecret(stored, &back));
        QCOMPARE(back, QStringLiteral("x"));
        // The marker is cut off before decoding, because only what follows it is base64. One
        // flipped bit in the last byte is enough to have the value refused, and back, which held
        // "x", is emptied.
        QByteArray raw = QByteArray::fromBase64(stored.mid(platform::kSecretMarker.size()).toLatin1());
        raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 1);
        QVERIFY(!platform::unprotectSecret(platform::kSecretMarker + QString::fromLatin1(raw.toBase64()), &back));
        QCOMPARE(back, QString());
    }

    void lostKeyKeepsTheStoredPasswords()
    {
        PAROLUser = QStringLiteral("вход");
        PNParol = QStringLiteral("smtp");
        IspParol = 1;
        QVERIFY(ZapisNastr(true));
        // Kept for a byte comparison after the next save, as is the key itself, which is put back
        // further down.
        const QByteArray sBlob = blobFaila();
        const QString key = platform::secretKeyPath();
        const QByteArray klyuch = chitat(key);
        QVERIFY(QFile::remove(key));

        // The key is gone: nothing reads the protected values as empty, no new key is made
        // by reading, and the message says the key file is missing.
        SbrosNastroek();
        SbrosSostoyaniya();
        PutProg = prog_;
        z_.razreshit = true;
        testsupport::ChitNastrKakPrograma();
        QVERIFY(PAROLUser.isEmpty());
        QVERIFY(ParolPolzovatelyaNedostupen());
        QVERIFY(!QFileInfo::exists(key));
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].contains(key) && boxes_[0].contains(QStringLiteral("нет файла ключа")), qPrintable(boxes_[0]));
        // The login is still asked, since IspParol = 1 was read from the file.
        // ParolPolzovatelyaNedostupen() is what tells an unreadable password from one that was
        // never set.
        QCOMPARE(z_.login, 1);

        // The next save writes the stored values back as they were, not empties.
        QVERIFY(ZapisNastr(true));
        // Protecting a value again gives different bytes each time, so equality shows that the
        // stored values were carried over as they were. With nothing new to protect, no key was
        // made either.
        QCOMPARE(blobFaila(), sBlob);
        QVERIFY(!QFileInfo::exists(key));

        // With the key back, both passwords read again.
        pisat(key, klyuch);
        SbrosNastroek();
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(PAROLUser, QStringLiteral("вход"));
        QCOMPARE(PNParol, QStringLiteral("smtp"));
        QVERIFY(!ParolPolzovatelyaNedostupen());

        // A new password typed while the key is lost replaces the one kept, under a new key.
        QVERIFY(QFile::remove(key));
        SbrosNastroek();
        testsupport::ChitNastrKakPrograma();
        QVERIFY(ParolPolzovatelyaNedostupen());
        PAROLUser = QStringLiteral("новый");
        // There is now a new value to protect, so this save makes a new key. The mail password
        // stays stored under the lost one.
        QVERIFY(ZapisNastr(true));
        QVERIFY(!ParolPolzovatelyaNedostupen());
        SbrosNastroek();
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(PAROLUser, QStringLiteral("новый"));
        QVERIFY(PNParol.isEmpty());                // still under the lost key
        // The reason has changed: earlier the key file was missing, now there is one but it does
        // not open this value.
        QVERIFY(TekstNedostupnyhParolei().contains(QStringLiteral("не подходит")));
    }

    void plainOldPasswordsAreRead()
    {
        PAROLUser = QStringLiteral("старый");
        PNParol = QStringLiteral("old smtp");
        // The hand-made layout writes passwords as they are, while BlobNastr() protects them, so
        // it can stand for such a file. A value without the marker is taken literally.
        pisat(ini(), szhat(ozhidaemyiBlob()));     // written in clear, as old files are
        SbrosNastroek();
        SbrosSostoyaniya();
        PutProg = prog_;
        testsupport::ChitNastrKakPrograma();
        QCOMPARE(PAROLUser, QStringLiteral("старый"));
        QCOMPARE(PNParol, QStringLiteral("old smtp"));
    }

    void failedSaveKeepsTheOldFile()
    {
        M_Nazva = QStringLiteral("Старое название");
        QVERIFY(ZapisNastr(true));
        const QByteArray old = chitat(ini());
        QVERIFY(!old.isEmpty());

        // A file size limit makes every write past 20 bytes fail (root included).
        M_Nazva = dlinnyi(QStringLiteral("Новое название предприятия"), 199);
        M_Prim = dlinnyi(QStringLiteral("примечание"), 299);
        bool ok = true;
        QString soobshenie;
        // Only the save runs under the limit. Its result is kept in ok and checked after the limit
        // is lifted.
        SMalymLimitomFaila([&] { ok = ZapisNastr(true, &soobshenie); });
        QVERIFY(!ok);
        QVERIFY2(soobshenie.startsWith(TekstYaz(391)) && soobshenie.contains(ini() + QStringLiteral(": ")),
                 qPrintable(soobshenie));
        QCOMPARE(chitat(ini()), old);
        // Hidden files are listed too, so a half-written temporary file left in the folder would
        // be seen.
        QCOMPARE(QDir(prog_).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("nastr.ini")});

        // No folder to write into: reported, nothing written.
        PutProg = prog_ + QStringLiteral("net/");
        PutFiles.clear();
        soobshenie.clear();
        // false selects the backup, so the message names nastr.res and not nastr.ini.
        QVERIFY(!ZapisNastr(false, &soobshenie));
        QVERIFY2(soobshenie.contains(PutProg + QStringLiteral("nastr.res: ")), qPrintable(soobshenie));
        QVERIFY(boxes_.isEmpty());   // the callers show the messages
        QVERIFY(!QFileInfo::exists(PutProg + QStringLiteral("nastr.res")));

        // The backup goes to nastr.res and leaves nastr.ini alone.
        PutProg = prog_;
        QVERIFY(ZapisNastr(false));
        QCOMPARE(chitat(ini()), old);
        QVERIFY(QFileInfo(prog_ + QStringLiteral("nastr.res")).isFile());
    }

    void mutationsNeverCrash()
    {
        vseNeUmolch(prog_);
        // The report files exist, so the reports stay in the list and their part of the blob is
        // exercised as well.
        for (int i = 0; i < 3; ++i)
            pisat(prog_ + QStringLiteral("Отчёт %1.fr3").arg(i + 1), "x");
        QVERIFY(ZapisNastr(true));
        const QByteArray file = chitat(ini());
        // The unpacked content. Cutting and flipping it directly reaches the field reader, which
        // damage to the packed file seldom would.
        const QByteArray blob = blobFaila();
        QVERIFY(!blob.isEmpty());

        // The content: every cut is either read whole or refused with nothing changed.
        SbrosNastroek();
        const QByteArray defaults = BlobNastr(false);
        for (int len = 0; len < blob.size(); ++len) {
            SbrosNastroek();
            const bool ok = PrimenitBlobNastr(blob.left(len));
            // The one cut that may pass is that of the last byte, the closing mark, since all the
            // settings stand before it. After any refusal the globals must equal the defaults: a
            // blob is applied whole or not at all.
            QVERIFY2(!ok || len >= blob.size() - 1, qPrintable(QString::number(len)));
            if (!ok)
                QCOMPARE(BlobNastr(false), defaults);
        }
        for (int i = 0; i < blob.size(); ++i) {
            // Flips all bits, the highest one or the lowest one: a byte of 05 becomes FA, 85 or
            // 04. Lengths and counts thus turn huge, negative or off by one.
            for (uint8_t x : {0xFF, 0x80, 0x01}) {
                QByteArray m = blob;
                m[i] = char(uint8_t(m[i]) ^ x);
                SbrosNastroek();
                // The result is ignored, because a changed byte may still make a valid blob. What
                // must hold either way is that the values stay within their ranges.
                PrimenitBlobNastr(m);
                QVERIFY(AutoBlokT >= 30);
                QVERIFY(OknoLeft >= 0 && OknoLeft <= 1200);
            }
        }
        // The file: cuts and flips go through the whole start-up reader.
        auto start = [&](const QByteArray &f) {
            // Resets everything between runs, so each damaged file meets the same starting state.
            pisat(ini(), f);
            SbrosNastroek();
            SbrosSostoyaniya();
            PutProg = prog_;
            z_ = Zapisi();
            testsupport::ChitNastrKakPrograma();
            // However bad the file is, start-up must end in one of two ways: entry granted, or the
            // login asked exactly once.
            QVERIFY(VhodRazreshen || z_.login == 1);
        };
        for (int len = 0; len < file.size(); len += 3)
            start(file.left(len));
        // A fixed seed gives the same 400 files on each run, so a failure can be repeated. A
        // random byte may happen to equal the old one, and then the file is simply the good one.
        QRandomGenerator rng(11);
        for (int k = 0; k < 400; ++k) {
            QByteArray m = file;
            m[int(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
            start(m);
        }
    }
};

// Runs without a GUI application object, which is enough because the boxes go to the handler set
// in initTestCase(). The .moc file is included after the class, as Q_OBJECT in a .cpp file needs.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
