/*
 * Decides what the settings dialog enables, refuses and stores, working on plain values instead of
 * widgets. The dialog hands over the box states and gets back a map from control name to state,
 * which it applies itself; the checks before Apply likewise answer with a text number and control
 * names. The Primenit functions and SbrosNazvSI differ in that they change shared globals, above
 * all the records in SpisSI, whose null entries they skip. The column functions take their lists
 * as parameters, so the caller decides which layout changes.
 */
#include "admin/settings_logic.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/language.h"
#include "platform/colorref.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>

// ------------------------------------------------------------------ enabling rules

const std::vector<PraviloVkl> &PravilaVklyucheniya()
{
    using F = FlazhkiNastroek;
    // Built once, on the first call. The names are the controls' object names, and each stands in
    // one row only. Dependent boxes repeat their parent's condition: Spin_AutoBlokT needs IspParol
    // as well as AutoBlok, because a disabled Check_AutoBlok can still be ticked.
    static const std::vector<PraviloVkl> t = {
        {{"Check_AutoBlok"}, [](const F &f) { return f.IspParol; }},
        {{"Spin_AutoBlokT"}, [](const F &f) { return f.IspParol && f.AutoBlok; }},
        {{"SpinEdit_KolDnPredPov", "Check_AutoCloseProg"}, [](const F &f) { return f.KolDnPredPovB; }},
        {{"SpinEdit_AutoSohrM", "Label_AutoSohrM"}, [](const F &f) { return f.AutoSohr; }},
        {{"SpinEdit_Kol_Inv"}, [](const F &f) { return f.Kol_InvB; }},
        {{"Radio_PokVseIzmr1", "Radio_PokVseIzmr2"}, [](const F &f) { return f.PokVseIzmrB; }},
        {{"Color_PeredPovC", "Color_ProsrPovC", "Color_PeredTOC", "Color_ProsrTOC"},
         [](const F &f) { return f.IspColorListV; }},
        {{"ButtonShrSI"}, [](const F &f) { return !f.IspFontUmolt; }},
        {{"Check_EmailPoverk", "Check_EmailSost"}, [](const F &f) { return f.PrekSIHozn; }},
        {{"GroupBox_PochNastr", "Label_TextEmail", "Panel_TextEmail"},
         [](const F &f) { return f.PrekSIHozn && (f.EmailPoverk || f.EmailSost); }},
        {{"Check_HranIstr"}, [](const F &f) { return !f.Seti; }},
        {{"Check_ZaprRabProg", "Check_ZagrSIuskor", "Check_PokPolZagr", "Check_UskorUpdateSI", "Check_SvoiSpr",
          "Check_SohrFotoDoc", "Label_PoluSoob", "RadioBox_PoluSoob1", "RadioBox_PoluSoob2", "Label_IPServer",
          "Edit_IPServer", "Label_Portt", "SpinEdit_Portt", "Label_File", "Edit_FileBD", "Button_FileBD",
          "Button_ProvSoed", "Label_ParolBD", "PaswEdit_ParolBD"},
         [](const F &f) { return f.Seti; }},
    };
    return t;
}

QHash<QString, bool> VklyuchenieElementov(const FlazhkiNastroek &f)
{
    QHash<QString, bool> r;
    for (const PraviloVkl &p : PravilaVklyucheniya()) {
        const bool v = p.usl(f);
        // insert replaces an existing key, so if a control were named in two rows the later row
        // would win; conditions for one control belong together in a single row.
        for (const QString &e : p.elementy)
            r.insert(e, v);
    }
    return r;
}

// ------------------------------------------------------------------ Apply's checks

OshibkaProverki ProveritPrimen(const VvodProverki &v)
{
    const QString dan = QStringLiteral("TabSheet_Dan");
    // With no instruments every check is skipped, the password length included.
    if (v.kolSI == 0)
        return {};
    // The checks run in a fixed order and the first failure ends them, so the user meets one
    // message at a time. Lengths are taken after UdalKavychki: 9 characters fail here and 10 pass.
    if (UdalKavychki(v.fio).size() < 10)
        return {306, QStringLiteral("Edit_FIOUser"), dan, QStringLiteral("TabSheet_SP_U")};
    if (UdalKavychki(v.fioKr).size() < 5)
        return {306, QStringLiteral("Edit_FIOUserKr"), dan, QStringLiteral("TabSheet_SP_U")};
    // The organisation's name is demanded in mode 0 only, judged by the mode in force before Apply
    // and not by the one just chosen.
    if (v.rezhimBD == 0 && UdalKavychki(v.nazvaPredpr).size() < 3)
        return {304, QStringLiteral("Edit_M_Nazva"), dan, QStringLiteral("TabSheet_SP_M")};
    // The password is counted as typed: it is stored so.
    if (v.ispParol && v.parol.size() <= 3)
        return {525, QStringLiteral("PaswEdit_PAROLUser"), dan, QStringLiteral("TabSheet_SP_U")};
    return {};
}

// ------------------------------------------------------------------ Apply's special rules

void PrimenitKolInv(uint8_t novoe)
{
    // The comparison needs the old Kol_Inv, so the assignment comes last. Going from 5 to 7 marks
    // the records, while 7 to 5 or an equal value only stores the number.
    if (novoe > Kol_Inv) {
        for (auto &r : SpisSI)
            if (r)
                r->Izm = true;
        Izmeneno();
    }
    Kol_Inv = novoe;
}

void PrimenitKorDTPov(int8_t novoe)
{
    if (novoe == KorDTPov)
        return;
    // Stored before the loop because SledDataPov takes the new correction from the global, not
    // from an argument; assigned later, the dates would be computed with the old one.
    KorDTPov = novoe;
    for (auto &r : SpisSI) {
        if (!r)
            continue;
        QString t;
        SledDataPov(r->PERIOD, t, r->DAT_POV);
        r->DatSl_Pov = int(StrVDatu(t));
    }
}

// ------------------------------------------------------------------ file choosers

QString FiltrBezRegistra(const QString &imya, const QString &rasshirenie)
{
    QString shablon = QStringLiteral("*.");
    for (const QChar c : rasshirenie) {
        // Only characters with distinct cases get a bracket pair; digits are copied. For "fr3" the
        // pattern becomes "*.[fF][rR]3".
        if (c.toLower() != c.toUpper())
            shablon += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            shablon += c;
    }
    return imya + QStringLiteral(" (") + shablon + QLatin1Char(')');
}

QString NachalnayaPapka(const QString &tekst, const QString &papka)
{
    const QString t = QDir::fromNativeSeparators(tekst.trimmed());
    // A bare file name such as "a.fr3" has no slash and leads to papka. Without this test
    // QFileInfo would resolve it against the current directory and offer that folder instead.
    if (t.contains(QLatin1Char('/'))) {
        const QFileInfo fi(t);
        if (fi.absoluteDir().exists())
            return fi.absolutePath();
    }
    return papka;
}

QString ImyaDlyaPolya(const QString &vybrannyi, const QString &papka)
{
    const QFileInfo fi(vybrannyi);
    const QString gde = QDir::cleanPath(fi.absolutePath());
    const QDir p(papka);
    // The second comparison resolves symbolic links, so one folder reached by two paths still
    // matches. canonicalPath is empty for a folder that does not exist, and without the emptiness
    // test two such folders would compare equal. With papka "D:/shabl", "D:/shabl/a.fr3" is stored
    // as "a.fr3", but "D:/shabl/sub/a.fr3" keeps its full path.
    const bool tam = gde == QDir::cleanPath(p.absolutePath())
                     || (!p.canonicalPath().isEmpty() && QFileInfo(gde).canonicalFilePath() == p.canonicalPath());
    return tam ? fi.fileName() : QDir::cleanPath(fi.absoluteFilePath());
}

// ------------------------------------------------------------------ captions

QString PodpisHranIstr(const QString &tekst461, const QString &putIstorii)
{
    return tekst461 + QLatin1Char(' ') + QString::number(RazmerFaila(putIstorii) + 1) + QStringLiteral(" b)");
}

const std::vector<YazykSpiska> &YazykiSpiska()
{
    // The language number is not the item index: item 1 carries number 3. Convert between the two
    // through this table.
    static const std::vector<YazykSpiska> t = {
        {QStringLiteral("  Русский"), 0},
        {QStringLiteral("  Беларускi"), 3},
        {QStringLiteral("  Ўзбекча"), 2},
        {QStringLiteral("  Український"), 1},
    };
    return t;
}

const std::vector<ShablonNastroek> &ShablonyNastroek()
{
    // Row order matches the indexes of FlagShablIzm and editShablona, so the three must change
    // together. The rows hold pointers to the settings, hence reads through them give current
    // values.
    static const std::vector<ShablonNastroek> t = {
        {"frxReport_SpisSI", "SPIS", &FailSpis, &IspSpisA},
        {"frxReport_KartSI", "KART", &FailKart, &IspKartA},
        {"frxReport_GrafPov", "GRAF", &FailGrafPov, &IspGrafA},
        {"frxReport_GrafTO", "GRAFTO", &FailGrafTO, &IspGrafTOA},
    };
    return t;
}

// ------------------------------------------------------------------ column layout

void KopirSpisKol(const Spisok<AListListV> &src, Spisok<AListListV> &dst)
{
    // Without this test dst.clear() would destroy the source before it is copied.
    if (&src == &dst)
        return;
    dst.clear();
    dst.reserve(src.size());
    for (const auto &e : src)
        if (e)
            dst.push_back(std::make_unique<AListListV>(*e));
}

bool PeremestitKolonku(Spisok<AListListV> &l, int otkuda, int kuda)
{
    const int n = int(l.size());
    if (n < 2 || otkuda < 0 || otkuda >= n || kuda < 0 || kuda >= n || otkuda == kuda)
        return false;
    auto e = std::move(l[size_t(otkuda)]);
    l.erase(l.begin() + otkuda);
    // kuda is the final index, counted after the removal. In A B C D, moving 0 to 2 leaves B C D
    // and then gives B C A D; moving 3 to 1 gives A D B C. The last index becomes the end of the
    // shortened list, which insert accepts.
    l.insert(l.begin() + kuda, std::move(e));
    return true;
}

QString SlovoVyravnivaniya(uint8_t virov)
{
    switch (virov) {
    case 0: return TekstYaz(243);
    case 1: return TekstYaz(244);
    case 2: return TekstYaz(245);
    default: return {};
    }
}

// ------------------------------------------------------------------ shared routines

bool SlotTOAktiven(const AListSI &r, int i)
{
    const size_t k = size_t(i);
    // The index is not checked, so i must stay within 0..kSlotovTO-1. A date value of 9999 or
    // less, zero included, counts as undated.
    return r.ISP_TO[k] && r.DAT_TO[k] > 9999 && r.PER_TO[k] > 0;
}

void SbrosNazvSI(bool refill)
{
    for (auto &p : SpisSI) {
        if (!p)
            continue;
        AListSI &r = *p;
        for (AListIzmer &m : r.Izmer)
            m.Izm = true;
        for (AListMetl &m : r.Metl)
            m.Izm = true;
        for (QString *t : {&r.Naim_SI, &r.Tip_SI, &r.Kod_SI, &r.Kat_SI, &r.Vid_SI, &r.Sfer_Prim, &r.Mest_Izg,
                           &r.Mest_ust, &r.Otvets, &r.Mest_Pov, &r.VidPov, &r.MetodPov, &r.FIO_Pov, &r.Zakl_Pov,
                           &r.VidKleym, &r.Sost_SI, &r.Prich_Rem, &r.Mest_Rem})
            t->clear();
        if (r.PROV_TO)
            for (int i = 0; i < kSlotovTO; ++i)
                if (SlotTOAktiven(r, i))
                    r.Izm_TO[size_t(i)] = true;
        // Refilling must follow the clearing above, which would otherwise wipe the rebuilt texts.
        if (refill)
            ZapolnNazvSI(r);
    }
}

void ChitShriftSI(TFon &f, const QFont &font, int cvet)
{
    f.Ch = 1;   // the default character set
    f.Co = cvet;
    // pointSize is -1 for a font set in pixels; the size then becomes 0 and the height comes from
    // pixelSize.
    f.Si = font.pointSize() > 0 ? font.pointSize() : 0;
    // The height in the negative form of a character height at 96 pixels per inch.
    f.He = f.Si > 0 ? -(f.Si * 96 + 36) / 72 : -font.pixelSize();
    f.Na = font.family().left(69);
    f.Pi = font.fixedPitch() ? TFontPitch::fpFixed : TFontPitch::fpDefault;
    f.St.fsBold = font.bold();
    f.St.fsItalic = font.italic();
    f.St.fsUnderline = font.underline();
    f.St.fsStrikeOut = font.strikeOut();
}
