/*
 * Keeps the user's settings in a binary file whose layout is one fixed sequence of rows,
 * ObhodStrok. Three visitors walk that sequence: Zapis writes the variables out, Chtenie parses
 * them back, and Umolch puts the defaults in. Reading is all or nothing: Chtenie queues its
 * assignments, and PrimenitBlobNastr runs them only after the whole blob was parsed. Passwords
 * that do not open are remembered in g_zakrytyeParoli, which the writer, the reset and the
 * messages all use. At start ShagNastroek reads the settings first and then lets the login or the
 * loading of the data follow from them.
 */
#include "core/settings_file.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/local_file_guard.h"
#include "platform/secret.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <new>
#include <vector>

// One shared set of hooks, created at the first call. The callers here test a hook before using
// it, so the settings also work with no window attached.
NastrHooks &nastrHooks()
{
    static NastrHooks h;
    return h;
}

// Packs the four flags as bits 1, 2, 4 and 8: bold with underline gives 1 + 4 = 5, and
// BaitVStil(5) sets the same two again.
uint8_t StilVBait(const TFontStyles &s)
{
    return uint8_t((s.fsBold ? 1 : 0) | (s.fsItalic ? 2 : 0) | (s.fsUnderline ? 4 : 0) | (s.fsStrikeOut ? 8 : 0));
}

TFontStyles BaitVStil(uint8_t b)
{
    TFontStyles s;
    // Only the low four bits have a meaning here, so a byte above 15 is taken as damaged and gives
    // the plain style.
    if (b > 15)
        return s;
    s.fsBold = b & 1;
    s.fsItalic = b & 2;
    s.fsUnderline = b & 4;
    s.fsStrikeOut = b & 8;
    return s;
}

// The stored byte is 1, 2 or 4 and not the enum's own 0, 1 or 2, so the value must not be cast
// directly.
uint8_t ShagVBait(TFontPitch p)
{
    switch (p) {
    case TFontPitch::fpVariable: return 2;
    case TFontPitch::fpFixed: return 4;
    default: return 1;
    }
}

TFontPitch BaitVShag(uint8_t b)
{
    // Any byte other than 2 and 4 reads as the default pitch, so an unexpected value cannot
    // produce an invalid enum.
    return b == 2 ? TFontPitch::fpVariable : b == 4 ? TFontPitch::fpFixed : TFontPitch::fpDefault;
}

namespace {

// The password rows whose stored value this user's key could not open (a lost or another
// user's key): the variable reads empty, and the stored text is written back unchanged
// until the user types a new password.
struct ZakrytyiParol {
    QString hranimoe;
    platform::SecretError prichina;
};
// Keyed by the address of the password variable, so the visitors must be handed the variable
// itself and never a copy of it.
std::map<const QString *, ZakrytyiParol> g_zakrytyeParoli;

constexpr int kKolonkiMax = 57;         // positions 1..57 of KolonkiPokaz / KolonkiTeg
constexpr int kUprDan = 64;
constexpr int kEmailMax = 4096;         // the positions of BufTekstEmail

// Delphi's Trim: characters up to U+0020 off both ends.
QString trimDelphi(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

// A path names a folder when it holds a separator of either kind.
bool sPapkoi(const QString &s)
{
    return s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('\\'));
}

// The rows of nastr.ini in file order. Each visitor sees the variable, its text limit
// and its default; the rows that are groups or follow their own rules have their own call.
template <class V> void ObhodStrok(V &v)
{
    // The order and width of these calls are the file format. Writer and reader walk the same
    // list, so inserting, removing or retyping a row shifts everything after it, and files already
    // saved would be misread from that point on.
    v.u8(RezhimBD, 0);                                  // 1
    v.text(IPServer, 99, QStringLiteral("127.0.0.1"));  // 2
    v.i32(PortServer, 3050);                            // 3
    v.text(FileBD, 299, QString());                     // 4
    v.i32(IDPolz, 0);                                   // 5
    v.i32(IDMestaPolz, 0);                              // 6
    v.u8(SortKolonka, 1);                               // 7
    v.u8(SortIzmObr, 0);                                // 8
    v.i32(ShirKol0, 23);                                // 9
    v.kolonki();                                        // 10
    v.shrift();                                         // 11-17
    v.okno();                                           // 18
    // Four bytes that belong to no variable: written as zeros and skipped when read, they only
    // keep the following rows in position.
    v.pusto(4);                                         // 19
    v.u8(Isp_zvuk, 1);                                  // 20
    v.u8(PokHint, 1);
    v.u8(Intelekt, 1);
    v.u8(Zapoln_Var, 1);
    v.u8(Kol_InvB, 0);
    v.u8(Kol_Inv, 6);                                   // 25
    v.u8(KolDnPredPov, 30);
    v.u8(KolDnPredPovB, 1);
    v.u8(IspColorListV, 1);
    v.i32(PeredPovC, 65535);
    v.i32(ProsrPovC, 255);                              // 30
    v.i32(PeredTOC, 16777164);
    v.i32(ProsrTOC, 13408767);
    v.u8(Pok_Pedpr, 1);
    v.u8(KolCopChek, 1);
    v.text(ImyaPrintera, 199, QString());               // 35
    v.text(FailSpis, 299, QString());
    v.text(FailKart, 299, QString());
    v.text(FailGrafPov, 299, QString());
    v.text(FailGrafTO, 299, QString());
    v.u8(PokVseIzmrB, 1);                               // 40
    v.u8(PokVseIzmr1, 1);
    v.u8(UdalNePovGod, 1);
    v.u8(UdalNeTOGod, 1);
    v.u8(CopyFlCopy, 1);
    v.u8(DniOtkat, 180);                                // 45
    v.i32(Color_DniOtkat, 12639424);
    v.u8(PoluSoob, 2);
    v.pusto(8);                                         // 48
    v.text(FIOUser, 199, QString());
    v.text(FIOUserKr, 99, QString());                   // 50
    v.text(DOLZNUser, 99, QString());
    v.text(POLN_DOLZUser, 149, QString());
    v.text(TELUser, 59, QString());
    v.parol(PAROLUser, 14);                             // 54
    v.u8(NomSkin, 7);                                   // 55
    v.text(M_Nazva, 199, QString());
    v.text(M_DolzRuk, 199, QString());
    v.text(M_FIORuk, 149, QString());
    v.text(M_FIORukKr, 99, QString());
    v.text(M_Adres, 299, QString());                    // 60
    v.text(M_Tel, 59, QString());
    v.text(M_Fax, 59, QString());
    v.text(M_Email, 99, QString());
    v.text(M_Bank, 199, QString());
    v.text(M_AdrBank, 299, QString());                  // 65
    v.text(M_Scet, 49, QString());
    v.text(M_KScet, 49, QString());
    v.text(M_INN, 49, QString());
    v.text(M_KPP, 49, QString());
    v.text(M_BIK, 49, QString());                       // 70
    v.text(M_MFO, 49, QString());
    v.text(M_OKVED, 49, QString());
    v.text(M_SvidReg, 99, QString());
    v.text(M_Prim, 299, QString());
    v.u8(IspParol, 1);                                  // 75
    v.u8(AutoCloseProg, 0);
    v.u8(NaEkran, 1);
    v.u8(AutoSohr, 0);
    v.u8(AutoSohrM, 15);
    v.u8(IspFontUmolt, 1);                              // 80
    v.u8(AutoZagr, 0);
    v.u8(HranIstr, 1);
    v.uprDan();                                         // 83
    v.doa();                                            // 84
    v.u8(SohrFotoDoc, 0);                               // 85
    v.u8(DatPoslProfIsp, 1);
    v.u8(PokazVse, 1);
    v.u8(IspStrih, 0);
    v.u8(PrekSIHozn, 0);
    v.u8(ObedShozSI, 1);                                // 90
    v.u8(SprKolZapDK, 0);
    v.i32(VybrStroka[0], 0);
    v.u8(TolkoSvoiSpr, 0);
    v.u8(PometUdalSI, 0);
    v.u8(ZagrSIuskor, 1);                               // 95
    v.kompyuter();                                      // 96
    v.u8(ZaprRabProg, 0);
    v.u8(SvorTray, 0);
    v.u8(EmailPoverk, 0);
    v.text(PNLogin, 99, QString());                     // 100
    v.parol(PNParol, 99);
    v.text(PNEmail, 99, QString());
    v.text(PNHost, 99, QString());
    v.i32(PNPort, 465);
    v.email();                                          // 105
    v.u8(SortKolonkaIstr, 0);
    v.u8(SortObr, 0);
    v.u8(PokPolZagr, 1);
    v.putDan();                                         // 109
    v.u8(EmailSost, 0);                                 // 110
    v.i8(KorDTPov, 0);
    v.u8(Zvezda, 0);
    v.u8(IspStrihOtkrSI, 0);
    v.u8(AutoBlok, 0);
    v.autoBlokT();                                      // 115
    v.u8(UskorUpdateSI, 1);
    v.u8(KolPovStroka, 3);
    v.rezerv();                                         // 118
}

// ---- writing ----

struct Zapis {
    localfile::Writer &w;
    bool toIni;
    // Turns false when a password could not be protected; BlobNastr then gives up the finished
    // blob.
    bool parolOk = true;

    void u8(uint8_t &x, uint8_t) { w.u8(x); }
    // The sign survives the trip through an unsigned byte: -1 is stored as 255, and the reader's
    // cast to int8_t makes it -1 again.
    void i8(int8_t &x, int8_t) { w.u8(uint8_t(x)); }
    void i32(int &x, int) { w.i32(x); }
    void text(QString &x, int limit, const QString &) { w.text(x, limit); }
    void pusto(int n) { w.zeros(n); }
    void parol(QString &x, int limit)
    {
        // The variable itself takes the cut text, so the password in memory and the one stored
        // stay the same.
        x = localfile::ObrezTekst(x, limit);
        if (x.isEmpty()) {
            // An empty variable can mean no password or one that did not open; the map tells them
            // apart, and in the second case the old stored text goes back.
            const auto it = g_zakrytyeParoli.find(&x);
            w.textWhole(it != g_zakrytyeParoli.end() ? it->second.hranimoe : QString());
            return;
        }
        QString stored;
        if (platform::protectSecret(x, &stored))
            g_zakrytyeParoli.erase(&x);     // a new password replaces the one kept
        else
            parolOk = false;    // never written in clear: the save fails instead
        // The protected text is written without the row's limit, which applies to the plain
        // password. After a failure the row is still written, but the blob is then discarded.
        w.textWhole(stored);
    }
    void kolonki()
    {
        // A count, then four bytes and one 32-bit number per column. The reader's size check
        // relies on these 8 bytes, so a new field here must change it too.
        w.i32(int32_t(SpisKolonok.size()));
        for (const auto &k : SpisKolonok) {
            w.u8(k->Chek ? 1 : 0);
            w.u8(k->tip);
            w.u8(k->Tag);
            w.u8(k->Virov);
            w.i32(k->Widh);
        }
    }
    void shrift()
    {
        w.u8(ShriftSI.Ch);
        w.i32(ShriftSI.Co);
        w.i32(ShriftSI.He);
        w.text(ShriftSI.Na, 69);
        w.u8(ShagVBait(ShriftSI.Pi));
        w.i32(ShriftSI.Si);
        w.u8(StilVBait(ShriftSI.St));
    }
    void okno()
    {
        const NastrHooks &h = nastrHooks();
        // Counts the shown columns plus one for column 0, unless the view supplies its own number.
        // The reader passes over this value.
        int cols = 1;
        for (const auto &k : SpisKolonok)
            cols += k->Chek ? 1 : 0;
        if (h.kolKolonokLV1)
            cols = h.kolKolonokLV1();
        int l, t, hh, ww;
        // When the hook supplies the window's current place and size, they replace the remembered
        // ones; otherwise the last values read or saved are written again.
        if (h.tekOkno && h.tekOkno(l, t, hh, ww)) {
            OknoLeft = l;
            OknoTop = t;
            OknoHeight = hh;
            OknoWidth = ww;
        }
        w.i32(cols);
        w.i32(OknoLeft);
        w.i32(OknoTop);
        w.i32(OknoHeight);
        w.i32(OknoWidth);
    }
    void uprDan()
    {
        // The row is a fixed 64 bytes whatever the length of SpisDan: missing entries are written
        // as 0, and entries past the 64th are not stored.
        for (int i = 0; i < kUprDan; ++i)
            w.u8(i < int(SpisDan.size()) ? SpisDan[size_t(i)]->Upr_Dan : 0);
    }
    void doa()
    {
        w.i32(int32_t(SpisDOA.size()));
        for (const auto &d : SpisDOA) {
            w.u8(d->ISP ? 1 : 0);
            w.text(d->NAME, 199);
            w.u8(d->EXPORT ? 1 : 0);
        }
    }
    void kompyuter() { w.textCopy(ImyaComp, 29); }
    void email()
    {
        // The count includes the closing 0, and each UTF-16 unit takes a 32-bit number: "Hi" is
        // written as 3, 72, 105, 0. An empty text is the count 1 alone, with no closing 0 after
        // it.
        w.i32(int32_t(TekstEmail.size()) + 1);
        if (TekstEmail.isEmpty())
            return;
        for (QChar c : TekstEmail)
            w.i32(c.unicode());
        w.i32(0);
    }
    void putDan() { w.text(PutDan, 299); }
    void autoBlokT() { w.i32(AutoBlokT); }
    void rezerv()
    {
        // 9 + 16 + 48 = 73 zero bytes, then ten empty texts. The reader's rezerv must pass over
        // exactly the same amount.
        w.zeros(9 + 4 * 4 + 6 * 8);
        for (int i = 0; i < 10; ++i)
            w.textWhole(QString());
    }
};

// ---- reading: values are parsed first, applied only when the whole blob was read ----

struct Chtenie {
    localfile::Reader &r;
    // The queued assignments, in file order. Each one holds the parsed value by copy and refers to
    // a global variable, so it stays valid after the visitor method has returned.
    std::vector<std::function<void()>> prim;

    void u8(uint8_t &x, uint8_t)
    {
        const uint8_t v = r.u8();
        prim.push_back([&x, v] { x = v; });
    }
    void i8(int8_t &x, int8_t)
    {
        const int8_t v = int8_t(r.u8());
        prim.push_back([&x, v] { x = v; });
    }
    void i32(int &x, int)
    {
        const int v = r.i32();
        prim.push_back([&x, v] { x = v; });
    }
    void text(QString &x, int, const QString &)
    {
        const QString v = r.text();
        prim.push_back([&x, v] { x = v; });
    }
    void pusto(int n) { r.skip(n); }
    void parol(QString &x, int)
    {
        const QString hranimoe = r.text();
        QString v;
        // Opening the password is tried during parsing, but the variable and the map change only
        // when the queue runs. A blob rejected later therefore leaves the remembered passwords
        // untouched.
        platform::SecretError prichina = platform::SecretError::None;
        // A value that does not open (a lost key, another user's) reads as empty and is kept.
        const bool otkryt = platform::unprotectSecret(hranimoe, &v, &prichina);
        prim.push_back([&x, v, hranimoe, otkryt, prichina] {
            x = v;
            if (otkryt)
                g_zakrytyeParoli.erase(&x);
            else
                g_zakrytyeParoli[&x] = ZakrytyiParol{hranimoe, prichina};
        });
    }
    void kolonki()
    {
        const int n = r.i32();
        // Checks the count against the bytes left before anything is allocated: with 100 bytes
        // left, 13 columns would need 104 and are refused. The walk goes on over the remaining
        // rows, and PrimenitBlobNastr sees the failure at its end.
        if (n < 0 || qsizetype(n) * 8 > r.ostatok()) {
            r.fail();
            return;
        }
        // Held by a shared pointer because std::function needs a copyable callable, and a list of
        // unique pointers cannot be copied.
        auto spis = std::make_shared<Spisok<AListListV>>();
        for (int i = 0; i < n; ++i) {
            auto k = std::make_unique<AListListV>();
            k->Chek = r.u8() != 0;
            k->tip = r.u8();
            k->Tag = r.u8();
            k->Virov = r.u8();
            k->Widh = r.i32();
            spis->push_back(std::move(k));
        }
        prim.push_back([spis] {
            OchistSpisok(SpisKolonok);
            SpisKolonok = std::move(*spis);
        });
    }
    void shrift()
    {
        TFon f;
        f.Ch = r.u8();
        f.Co = r.i32();
        f.He = r.i32();
        f.Na = r.text();
        f.Pi = BaitVShag(r.u8());
        f.Si = r.i32();
        f.St = BaitVStil(r.u8());
        prim.push_back([f] { ShriftSI = f; });
    }
    void okno()
    {
        r.i32();    // the column count is the view's own business
        int l = r.i32();
        int t = r.i32();
        const int hh = r.i32();
        const int ww = r.i32();
        // A left edge outside 0..1200 or a top edge outside 0..800 is replaced by 50. Height and
        // width are taken as stored.
        if (l < 0 || l > 1200)
            l = 50;
        if (t < 0 || t > 800)
            t = 50;
        prim.push_back([l, t, hh, ww] {
            OknoLeft = l;
            OknoTop = t;
            OknoHeight = hh;
            OknoWidth = ww;
            if (nastrHooks().primenOkno)
                nastrHooks().primenOkno(l, t, hh, ww);
        });
    }
    void uprDan()
    {
        // All 64 bytes are read to keep the position, but only entries that SpisDan holds when the
        // queue runs receive a value, so that list has to be filled beforehand.
        std::array<uint8_t, kUprDan> u{};
        for (auto &b : u)
            b = r.u8();
        prim.push_back([u] {
            for (size_t i = 0; i < u.size() && i < SpisDan.size(); ++i)
                SpisDan[i]->Upr_Dan = u[i];
        });
    }
    void doa()
    {
        const int n = r.i32();
        // Counts each entry as at least 4 bytes: with 100 bytes left, a count of 30 is refused
        // because it would need 120.
        if (n < 0 || qsizetype(n) * 4 > r.ostatok()) {
            r.fail();
            return;
        }
        auto spis = std::make_shared<Spisok<TDOA>>();
        for (int i = 0; i < n; ++i) {
            auto d = std::make_unique<TDOA>();
            // The number comes from the position in the file, before entries are filtered out. If
            // the second of three is dropped, the other two keep 1 and 3.
            d->ID = i + 1;
            d->ISP = r.u8() != 0;
            d->NAME = r.text();
            d->EXPORT = r.u8() != 0;
            spis->push_back(std::move(d));
        }
        prim.push_back([spis] {
            // The old list is emptied first, so a report whose template has gone disappears from
            // SpisDOA and also from the next save.
            OchistSpisok(SpisDOA);
            for (auto &d : *spis) {
                // Only report names in the program folder count; the template must be there.
                if (d->NAME.isEmpty() || sPapkoi(d->NAME))
                    continue;
                if (QFileInfo(PutProg + d->NAME + QStringLiteral(".fr3")).isFile())
                    SpisDOA.push_back(std::move(d));
            }
        });
    }
    void kompyuter() { r.text(); }
    void email()
    {
        const int n = r.i32();
        if (n <= 1) {
            // The empty text: nothing follows (nor after a damaged count below 1).
            prim.push_back([] { TekstEmail.clear(); });
            return;
        }
        // Each unit takes four bytes, so a count the rest of the blob cannot hold is refused
        // before the loop starts.
        if (qsizetype(n) * 4 > r.ostatok()) {
            r.fail();
            return;
        }
        QString t;
        for (int i = 0; i < n - 1; ++i) {
            const ushort c = ushort(uint32_t(r.i32()) & 0xFFFF);
            // Units past the limit are still read, so that the next row starts in the right place.
            // Of 5000 units the first 4096 are kept.
            if (i < kEmailMax)
                t.append(QChar(c));
        }
        r.i32();    // the closing 0
        const QString v = trimDelphi(t);
        prim.push_back([v] { TekstEmail = v; });
    }
    void putDan()
    {
        const QString v = r.text();
        prim.push_back([v] { PutDan = v; });
    }
    void autoBlokT()
    {
        // Values below 30 are raised to it: a stored 10 becomes 30, and so does a negative number.
        const int v = std::max(30, int(r.i32()));
        prim.push_back([v] { AutoBlokT = v; });
    }
    void rezerv()
    {
        r.skip(9 + 4 * 4 + 6 * 8);
        for (int i = 0; i < 10; ++i)
            r.text();
    }
};

// ---- defaults ----

struct Umolch {
    void u8(uint8_t &x, uint8_t d) { x = d; }
    void i8(int8_t &x, int8_t d) { x = d; }
    void i32(int &x, int d) { x = d; }
    void text(QString &x, int, const QString &d) { x = d; }
    void pusto(int) {}
    void parol(QString &x, int)
    {
        // Forgetting the kept text as well makes the reset complete; otherwise the next save would
        // write the old protected password back.
        x.clear();
        g_zakrytyeParoli.erase(&x);
    }
    void kolonki() { OchistSpisok(SpisKolonok); }
    void shrift() { ShriftSI = TFon(); }
    void okno()
    {
        OknoLeft = 50;
        OknoTop = 50;
        OknoHeight = 700;
        OknoWidth = 1100;
    }
    // The flags belong to the entries of SpisDan, which a reset leaves as they are.
    void uprDan() {}
    void doa() { OchistSpisok(SpisDOA); }
    void kompyuter() {}
    void email() { TekstEmail.clear(); }
    // The default here is a folder known only at run time, which is why this row has its own call
    // instead of a constant in ObhodStrok.
    void putDan() { PutDan = TekPapka; }
    void autoBlokT() { AutoBlokT = 120; }
    void rezerv() {}
};

} // namespace

// Uses the same walk as saving and loading, so a row added there gets its default here too.
// VybrStroka is cleared separately because only its element 0 is a row.
void SbrosNastroek()
{
    Umolch u;
    ObhodStrok(u);
    VybrStroka.fill(0);
}

QByteArray BlobNastr(bool toIni)
{
    const NastrHooks &h = nastrHooks();
    // Only the main file takes the widths from the view first; the backup is written with the
    // values already in memory.
    if (toIni && h.shirinaKolonkiLV1) {
        const int w0 = h.shirinaKolonkiLV1(0);
        if (w0 >= 0)
            ShirKol0 = w0;
        // k counts shown columns only, because hidden ones have no place in the view. With shown,
        // hidden, shown, the widths come from view columns 1 and 2, as column 0 is ShirKol0. A
        // negative answer leaves the remembered width.
        int k = 0;
        for (const auto &kol : SpisKolonok) {
            if (!kol->Chek)
                continue;
            const int wk = h.shirinaKolonkiLV1(k + 1);
            if (wk >= 0)
                kol->Widh = wk;
            ++k;
        }
    }
    localfile::Writer w;
    w.versiya();
    Zapis z{w, toIni};
    ObhodStrok(z);
    w.konec();
    // An empty result is the sign of a password that could not be protected; ZapisatNastr turns it
    // into a failed save and leaves the file alone.
    if (!z.parolOk)
        return QByteArray();
    return w.blob();
}

bool ZapisatNastr(bool toIni, QString *prichina)
{
    // The backup is never made of defaults that stand in for a settings file not read.
    QString zapret;
    if (!toIni && localfile::ZapisZapreshena(PutProg + QStringLiteral("nastr.ini"), &zapret)) {
        if (prichina)
            *prichina = QStringLiteral("резервная копия не делается: nastr.ini не был прочитан полностью (%1)").arg(zapret);
        return false;
    }
    if (!PutFiles.isEmpty() && !QFileInfo(PutFiles).isDir())
        QDir().mkpath(PutFiles);
    const QByteArray blob = BlobNastr(toIni);
    const QString path = PutProg + (toIni ? QStringLiteral("nastr.ini") : QStringLiteral("nastr.res"));
    // BlobNastr has this one reason for returning nothing, so the message can name the key file
    // directly.
    if (blob.isEmpty()) {
        if (prichina)
            *prichina = QStringLiteral("пароль не удалось защитить (%1)").arg(platform::secretKeyPath());
        return false;
    }
    return localfile::WriteLocalFile(path, blob, prichina);
}

// Wraps ZapisatNastr for callers that show the result: the reason is joined with the file's path
// into one text for the user, and nothing is set on success.
bool ZapisNastr(bool toIni, QString *soobshenie)
{
    QString prichina;
    if (ZapisatNastr(toIni, &prichina))
        return true;
    const QString path = PutProg + (toIni ? QStringLiteral("nastr.ini") : QStringLiteral("nastr.res"));
    if (soobshenie)
        *soobshenie = TekstYaz(391) + QLatin1Char('\r') + kPole15 + path + QStringLiteral(": ") + prichina;
    return false;
}

// Applies a blob completely or not at all. A different version tag or data that ends early returns
// false with the settings as they were.
bool PrimenitBlobNastr(const QByteArray &blob)
{
    localfile::Reader r(blob);
    if (r.versiya() != localfile::kVersiya)
        return false;
    Chtenie c{r, {}};
    ObhodStrok(c);
    if (!r.ok())
        return false;
    // The steps move lists out of their holders, so the queue may be run only once.
    for (auto &f : c.prim)
        f();
    return true;
}

bool ParolPolzovatelyaNedostupen()
{
    // Tells a stored password that did not open from one that was never set; PAROLUser is empty in
    // both cases.
    return g_zakrytyeParoli.count(&PAROLUser) > 0;
}

QString TekstNedostupnyhParolei()
{
    if (g_zakrytyeParoli.empty())
        return QString();
    const QString razd = QLatin1Char('\r') + kPole15;
    // The reason shown is that of the first entry in the map, even when more than one password is
    // kept.
    return QStringLiteral("Сохранённые пароли не могут быть прочитаны:") + razd
           + platform::secretErrorText(g_zakrytyeParoli.begin()->second.prichina) + QLatin1Char('.') + razd
           + QStringLiteral("Они оставлены в файле настроек как есть; вход по паролю невозможен, пока ключ не "
                            "будет восстановлен.");
}

bool ChitNastr(QStringList *soobsheniya)
{
    NastrHooks &h = nastrHooks();
    auto soobshit = [soobsheniya](const QString &t) {
        if (soobsheniya)
            *soobsheniya << t;
    };
    // What interrupted saves left behind goes first.
    localfile::UdalitOstatkiSohraneniya(PutProg);
    const QString path = PutProg + QStringLiteral("nastr.ini");
    // Barred from writing until it is read whole.
    localfile::PopytkaChteniya popytka(path);
    QByteArray blob;
    QString prichina;
    const localfile::ReadResult rr = localfile::ReadLocalFile(path, &blob, &prichina);
    // Two separate questions: missing means no settings were applied from the file, prochitan that
    // the file may be written again. An absent file sets both to true, since there is nothing to
    // lose; an unreadable, damaged or differently tagged one gives missing without prochitan. The
    // function returns prochitan.
    bool missing = rr != localfile::ReadResult::Ok;
    bool prochitan = rr == localfile::ReadResult::Ok || rr == localfile::ReadResult::Missing;
    if (!missing) {
        // A reader of its own looks at the tag only. A blob too short to hold one falls to the
        // other branch and is reported as damaged, not as another version.
        localfile::Reader tag(blob);
        const QByteArray v = tag.versiya();
        if (tag.ok() && v != localfile::kVersiya) {
            // Another tag: nothing is read, the defaults stay and the login asks as they say.
            prochitan = false;
            prichina = QStringLiteral("файл другой версии («%1»); программа читает версию «%2»")
                           .arg(QString::fromLatin1(v), QLatin1String(localfile::kVersiya));
        } else {
            bool razobran = false;
            try {
                razobran = tag.ok() && PrimenitBlobNastr(blob);
                // Set whatever the outcome; the text is used only when prochitan ends up false.
                prichina = QStringLiteral("файл повреждён: его содержимое обрывается или испорчено");
            } catch (const std::bad_alloc &) {
                prichina = localfile::TekstPrichiny(localfile::ReadResult::NoMemory);
            }
            // A damaged content counts as no file at all.
            missing = !razobran;
            prochitan = razobran;
        }
    }
    blob = QByteArray();
    if (prochitan) {
        popytka.prochitan();
    } else {
        // Kept as it is, never written over in this session; the user is told which and why.
        const QString kopiya = popytka.neProchitan(prichina);
        soobshit(localfile::TekstNeprochitannogo(localfile::VidFaila::Nastroiki, path, prichina, kopiya));
    }
    if (missing) {
        ZapolnPolya();
        IspParol = 0;
        IspParolA = false;
        IDPolz = 0;
    }
    // Asked only now, because the map is filled when the queued assignments run.
    if (const QString t = TekstNedostupnyhParolei(); !t.isEmpty())
        soobshit(t);

    // The list counts from 0 and the two arrays from 1, so the first column goes to position 1.
    // Columns after the 57th are left out.
    for (size_t i = 0; i < SpisKolonok.size() && i < size_t(kKolonkiMax); ++i) {
        KolonkiPokaz[i + 1] = SpisKolonok[i]->Chek;
        KolonkiTeg[i + 1] = SpisKolonok[i]->Tag;
    }
    if (h.ustSkin)
        h.ustSkin(NomSkin);
    for (QString *f : {&FailSpis, &FailKart, &FailGrafPov, &FailGrafTO}) {
        if (f->isEmpty())
            continue;
        // A bare name is looked up in the program folder, while one with a separator is used as a
        // path. The slashes are changed in a copy for the check; the variable keeps its spelling,
        // or is emptied when no such file exists.
        const QString path = sPapkoi(*f) ? QString(*f).replace(QLatin1Char('\\'), QLatin1Char('/')) : PutProg + *f;
        if (!QFileInfo(path).isFile())
            f->clear();
    }
    return prochitan;
}

bool VhodIZagrDan(QString *soobshenie)
{
    NastrHooks &h = nastrHooks();
    bool ok = true;
    if (IspParol || IspParolA) {
        RezhimKart = 0;
        // Must be cleared before the dialog opens, so that a dialog closed without a login leaves
        // the data unloaded.
        VhodRazreshen = false;      // only the login dialog lets the user in
        if (h.otkrVvodParol)
            h.otkrVvodParol();
    } else {
        VhodRazreshen = true;
    }
    // Tested again because the dialog opened through the hook may have changed it in the meantime.
    if (VhodRazreshen) {
        SpisSI.clear();
        QString t;
        // A failed load counts as an error only when it brings a text; without one the result
        // stays true and the caller shows nothing.
        if (!ZagrFailDan(PutProg + QStringLiteral("danie.vn2"), &t) && !t.isEmpty()) {
            ok = false;
            if (soobshenie)
                *soobshenie = t;
        }
        if (IDPolz == 3)
            SpisSI.clear();
    }
    return ok;
}

void ShagNastroek(const std::function<void(const QString &tekst)> &soobshit)
{
    QStringList soobsheniya;
    // The settings come first because VhodIZagrDan decides by IspParol, which they set. Their
    // messages are also shown before the login dialog can open.
    ChitNastr(&soobsheniya);
    for (const QString &t : std::as_const(soobsheniya))
        soobshit(t);
    if (QString t; !VhodIZagrDan(&t))
        soobshit(t);
}
