/*
 * Holds the table of interface texts and hands out its lines by number, with length checks for
 * texts that become captions. ZagrYazik drives a load: it reads the language file or falls back to
 * a built-in table, picks the matching skin set and report file, then refreshes buttons, captions
 * and calendar names from the new table. The table must be in place before that last part, since
 * the later steps read it through TekstYaz. Refusals travel as zero-based line numbers, and the
 * first one met becomes the message. The choice itself is kept in a small two-line text file,
 * written and read by SohrYazik and ChitatYazikTxt.
 */
#include "core/language.h"

#include "core/common.h"
#include "core/cp1251.h"

#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language_labels.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/ui_language.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace {

// A function-local static, so the list exists as soon as the globals below ask for it while the
// program is still starting. SbrosYazyka takes the same list again later.
const QStringList &tablicaRus()
{
    static const QStringList t = VstroennayaTablica(0);
    return t;
}

// Until the first load the program speaks Russian.
QStringList g_tablica = tablicaRus();


template <std::size_t N> void zapolnitRus(std::array<QString, N> &a, int perviiTekst)
{
    a[0].clear();
    for (std::size_t k = 1; k < N; ++k)
        a[k] = tablicaRus().at(perviiTekst + int(k) - 1);
}

// The three month lists start at 330, 342 and 354, twelve lines each, so they follow one another
// without a gap.
std::array<QString, 13> nachMes(int perviiTekst)
{
    std::array<QString, 13> a;
    zapolnitRus(a, perviiTekst);
    return a;
}

std::array<QString, 8> nachDni()
{
    std::array<QString, 8> a;
    zapolnitRus(a, 366);
    return a;
}

// Both separators count on every platform, because a stored path may have been written with
// backslashes.
bool imeetPapku(const QString &put)
{
    return put.contains(QLatin1Char('/')) || put.contains(QLatin1Char('\\'));
}

// Splits a decoded text into lines the way a string list loads it: CR, LF and
// CR LF each end a line; a break at the very end adds no empty line.
QStringList razbitNaStroki(const QString &s)
{
    // start marks the first character not yet handed out. For "a", CR LF, LF, "b" the result is
    // three lines: "a", an empty one and "b".
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(s.mid(start, i - start));
            // The LF of a CR LF pair is stepped over here; otherwise every such line would be
            // followed by an empty one, which the language file check refuses.
            if (c == QLatin1Char('\r') && i + 1 < n && s.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // After a closing break start equals n, so nothing is added; a last line without a break still
    // counts.
    if (start < n)
        lines.append(s.mid(start));
    return lines;
}


// One caption target of the main window.
enum Obrabotka { kKak, kSProbelami, kSTekstom458 };
// imya is the control's name as handed to the hook, chto one of the PodpisChto values, and obr
// says how the checked text is altered for this target alone.
struct Cel {
    const char *imya;
    int chto;
    Obrabotka obr;
};
// One text is checked once and then sent to all its targets, so they share one length limit, maks.
// With sProbelami the limit counts the padding too.
struct StrokaPodpisi {
    int tekst;
    bool sProbelami;   // checked with ProvTekstYazP
    int maks;
    std::vector<Cel> celi;
};

// The rows are walked in this order, so when several texts are bad, the order decides which line
// is reported and how many captions have been set by then. The rows hold text numbers, not texts,
// and so serve every language.
std::vector<StrokaPodpisi> tablicaPodpisei()
{
    std::vector<StrokaPodpisi> t;
    // c rows check the bare text: a limit of 40 allows 1 to 40 characters.
    auto c = [&](int tekst, int maks, std::vector<Cel> celi) {
        t.push_back({tekst, false, maks, std::move(celi)});
    };
    // p rows check the text with a blank on each side: a limit of 20 leaves room for 2 to 18
    // characters of its own.
    auto p = [&](int tekst, int maks, std::vector<Cel> celi) {
        t.push_back({tekst, true, maks, std::move(celi)});
    };
    auto cap = [](const char *n) { return Cel{n, kPodpis, kKak}; };
    auto hintP = [](const char *n) { return Cel{n, kPodskazka, kSProbelami}; };

    c(481, 40, {cap("ColorDialog")});
    c(157, 30, {cap("PasswordDialog")});
    p(11, 20, {cap("M_Fail")});
    c(12, 20, {cap("M_Sohranit")});
    c(13, 40, {cap("M_OtkrFD")});
    c(14, 40, {cap("M_ImportExcel")});
    c(15, 30, {cap("M_Nastr"), hintP("Nastroiki")});
    c(16, 30, {cap("M_Rez_Admin")});
    c(17, 40, {cap("M_PereZagrDan")});
    c(18, 20, {cap("M_Vihod"), hintP("Vihod")});
    // The same text goes bare to the dialog's title and padded to the menu, which is why padding
    // can be chosen per target as well as per row.
    c(19, 20, {cap("FindDialog"), Cel{"M_Poisk", kPodpis, kSProbelami}});
    c(20, 30, {cap("M_Naiti"), hintP("Poisk")});
    c(21, 30, {cap("M_Nait_Dalee"), hintP("Poisk_dalee")});
    c(22, 40, {cap("M_Sgup_Pisk")});
    c(23, 40, {cap("M_Poisk_Oshib"), hintP("Poisk_Oshib")});
    c(24, 30, {Cel{"M_Rabota", kPodpis, kSProbelami}});
    c(25, 40, {cap("M_Dobav"), cap("PM_Dobav1"), cap("PM_Dobav2")});
    c(26, 40, {cap("M_Redakt"), cap("PM_Redakt1"), cap("PM_Redakt2")});
    c(27, 40, {cap("M_Udal"), cap("PM_Udal1"), cap("PM_Udal2")});
    c(28, 40, {cap("M_Kopir"), cap("PM_Kopir1"), cap("PM_Kopir2")});
    c(29, 40, {cap("M_Povereno"), cap("PM_Povereno1"), cap("PM_Povereno2")});
    c(583, 40, {cap("M_FailFIF")});
    c(564, 40, {cap("M_PoslIzm")});
    c(30, 40, {cap("M_PeredSoob")});
    c(480, 40, {cap("M_PokazVse")});
    p(31, 30, {cap("M_Export")});
    c(32, 70, {cap("M_Spis_SI"), cap("EM_Spisok_SI")});
    c(33, 70, {cap("M_Spis_TM"), cap("EM_Sp_Mes")});
    c(34, 70, {cap("M_Spis_SM"), cap("EM_Sp_Sl_Mes")});
    c(566, 70, {cap("M_Graf_Pov_TekGod"), cap("EM_Graf_Pov_TekGod")});
    c(35, 70, {cap("M_Graf_Pov_BudGod"), cap("EM_Graf_Pov_BudGod")});
    c(567, 70, {cap("M_Graf_TO_TekGod"), cap("EM_Graf_TO_TekGod")});
    c(554, 70, {cap("M_Graf_TO_BudGod"), cap("EM_Graf_TO_BudGod")});
    p(36, 30, {cap("M_Diagram")});
    c(37, 70, {cap("M_Diag_Mes"), cap("Diag_Mes")});
    c(38, 70, {cap("M_Diag_Ned"), cap("Diag_Nedel")});
    c(39, 70, {cap("M_Diag_Ned_Mes"), cap("Diag_Nedel_Mes")});
    c(40, 70, {cap("M_Diag_Mes_TG"), cap("Diag_Mes_TG")});
    c(531, 70, {cap("M_Diag_Pov_Mest"), cap("Diag_Pov_Mest")});
    p(41, 30, {cap("M_Pomos")});
    c(42, 30, {cap("M_Viz_Help")});
    c(43, 30, {cap("M_O_Progi")});
    // The order of the names is tied to the text numbers: the name at k gets text 44 + k, so
    // "Na_Akran" takes 44 and "Pomosh" takes 50. These hints need no kSProbelami, as a p row has
    // already padded the text.
    const char *knopki[] = {"Na_Akran", "Na_Print", "SohranF", "Otchet_FastReport",
                            "Grafiki", "zorvalin", "Pomosh"};
    for (int k = 0; k < 7; ++k)
        p(44 + k, 70, {Cel{knopki[k], kPodskazka, kKak}});
    c(52, 40, {cap("PM_KartSI1"), cap("PM_KartSI2")});
    c(53, 40, {cap("PM_PeredSI1"), cap("PM_PeredSI2")});
    c(255, 40, {cap("PM_Vladelc1"), cap("PM_Vladelc2")});
    c(539, 50, {cap("PM_EmailVladelc1"), cap("PM_EmailVladelc2")});
    c(55, 40, {cap("PM_Udal2_Z")});
    c(56, 40, {cap("TabSheet1")});
    c(57, 50, {cap("TabSheet2")});
    c(72, 20, {cap("Label_Namm")});
    c(75, 20, {cap("Label_Katg")});
    c(76, 20, {cap("Label_Vid_Izm")});
    c(77, 20, {cap("Label_SferPrim")});
    c(80, 20, {cap("Label_Sost")});
    c(78, 20, {cap("Label_Mest")});
    c(79, 20, {cap("Label_Otvets")});
    // The limit of 30 covers text 88 alone; text 458 is appended after the check and its length is
    // not counted.
    c(88, 30, {Cel{"Check_Dat_Axp", kPodpis, kSTekstom458}});
    c(96, 30, {Cel{"Check_Prov", kPodpis, kSTekstom458}});
    c(98, 30, {Cel{"Check_Sl_Pov", kPodpis, kSTekstom458}});
    c(110, 30, {Cel{"Check_Remont", kPodpis, kSTekstom458}});
    c(459, 5, {cap("Check_Dat_Axp_po"), cap("Check_Prov_po"), cap("Check_Sl_Pov_po"),
               cap("Check_Remont_po"), cap("Check_Posl_TO_po"), cap("Check_Bliz_TO_po")});
    c(101, 20, {cap("Label_M_Prov")});
    c(104, 20, {cap("Label_FIOpover")});
    c(105, 20, {cap("Label_Zakl")});
    c(544, 20, {cap("Label_TOv")});
    c(551, 35, {cap("Check_Posl_TO")});
    c(552, 35, {cap("Check_Bliz_TO")});
    c(54, 20, {cap("Label_Hozn")});
    c(570, 20, {cap("Label_Rez1")});
    c(571, 20, {cap("Label_Rez2")});
    c(590, 20, {cap("Label_Rez3")});
    return t;
}

// Without a hook the call does nothing, but the walk that makes it still checks every text and can
// still report a refused line.
void ustPodpis(const QString &imya, int chto, const QString &tekst)
{
    if (uiHooks().ustPodpis)
        uiHooks().ustPodpis(imya, chto, tekst);
}

} // namespace

bool YazIzm = false;
// These start from the Russian table and not from g_tablica; PrimenitTablicu overwrites slots 1
// and up at each load, leaving slot 0 empty.
std::array<QString, 13> MesRod = nachMes(330);
std::array<QString, 13> MesIm = nachMes(342);
std::array<QString, 13> MesPredl = nachMes(354);
std::array<QString, 8> DniNedeli = nachDni();
int SkinTeksty = kSkinTekstyRus;
QString FailYazOtcheta;

// A number outside the table gives an empty string and not an error; the length checks below then
// turn it into a refusal.
QString TekstYaz(int n)
{
    if (n < 0 || n >= g_tablica.size())
        return QString();
    return g_tablica.at(n);
}

QString TekstYazP(int n) { return Probely(TekstYaz(n)); }

QString TekstOshibkiYazFaila(int i)
{
    const QString nomer = QString::number(qint64(i) + 1);
    return QStringLiteral("Ошибка доступа к файлу. Строка ") + nomer + QLatin1Char('\r') + kPole15
           + QStringLiteral("The error of the access to file. Line ") + nomer;
}

// s is filled even when the text is refused. The star is added after the length test, so with
// maxLen 20 a text of 20 characters passes and leaves here with 22.
bool TekstYazOtvergnut(QString &s, int i, int maxLen, int kind)
{
    s = TekstYaz(i);
    const bool ploho = !(s.size() >= 1 && s.size() <= maxLen);
    if (kind == 3 && Zvezda)
        s += QStringLiteral(" *");
    return ploho;
}

// The two added blanks are part of the length, so a text of one character gives 3 and is refused,
// and one of two characters gives 4 and passes.
bool TekstYazPOtvergnut(QString &s, int i, int maxLen)
{
    s = TekstYazP(i);
    return !(s.size() > 3 && s.size() <= maxLen);
}

// An entry that PoleDan does not find gives an empty name, which is refused. As in
// TekstYazOtvergnut, the star for Upr_Dan 3 does not count towards maxLen.
bool NazvDanOtvergnuto(QString &s, int i, int maxLen)
{
    const AListDan *d = PoleDan(i);
    s = d ? d->Name : QString();
    const bool ploho = !(s.size() >= 1 && s.size() <= maxLen);
    if (d && d->Upr_Dan == 3 && Zvezda)
        s += QStringLiteral(" *");
    return ploho;
}

// The reference is to the live table, so its contents change with the next load; copy it to keep
// the texts of one language.
const QStringList &TekushayaTablica() { return g_tablica; }

// Replaces the table alone: captions, calendar names, SkinTeksty and button texts stay as they
// were until something applies them.
void UstTablicu(const QStringList &t) { g_tablica = t; }

int SkinNaborDlyaYazyka(int nomYaz, int tekushii)
{
    switch (nomYaz) {
    case 0: return kSkinTekstyRus;
    case 1: return kSkinTekstyUkr;
    case 2: return kSkinTekstySvoi;
    case 3: return kSkinTekstyBel;
    // Any other number keeps the set in use, so the result depends on which language was loaded
    // before.
    default: return tekushii;
    }
}

QString FailYazOtchetaDlya(int nomYaz)
{
    switch (nomYaz) {
    case 1: return QStringLiteral("Ukrainian.frc");
    case 0:
    case 2:
    case 3: return QStringLiteral("Russian.frc");
    // The empty result tells ZagrYazik to take the file of language 0 instead.
    default: return QString();
    }
}

namespace {

// The text after the mark, decoded from little-endian units; a stray last byte is ignored.
QString dekodUtf16LE(const QByteArray &dannye)
{
    // The caller must have checked the mark first, as two bytes are taken off without a test.
    // Seven bytes leave five, which make two units and one byte that is dropped.
    const qsizetype edinic = (dannye.size() - 2) / 2;
    // The characters start out undefined; the loop below writes every one of them.
    QString tekst(edinic, Qt::Uninitialized);
    // Unsigned bytes are needed here: a negative char would spread its sign over the high half of
    // the unit.
    const uchar *b = reinterpret_cast<const uchar *>(dannye.constData()) + 2;
    for (qsizetype i = 0; i < edinic; ++i)
        tekst[i] = QChar(char16_t(b[2 * i] | (b[2 * i + 1] << 8)));
    return tekst;
}

// The casts matter where char is signed, as a byte of 0xFF would otherwise compare as -1 and never
// match.
bool estMetka(const QByteArray &d)
{
    return d.size() >= 2 && uchar(d[0]) == 0xFF && uchar(d[1]) == 0xFE;
}

// Index of the first of lines[0..kolichestvo) that is empty or too long, or -1.
int pervayaPlohaya(const QStringList &lines, qsizetype kolichestvo)
{
    for (qsizetype i = 0; i < kolichestvo && i < lines.size(); ++i) {
        const qsizetype len = lines.at(i).size();
        if (len < 1 || len > kMaksDlinaTeksta)
            return int(i);
    }
    return -1;
}

} // namespace

bool RazobratYazFail(const QByteArray &dannye, QStringList &tablica, int &plohayaStroka)
{
    plohayaStroka = 0;
    // Only UTF-16LE with its mark: another encoding would load as garbage.
    if (!estMetka(dannye))
        return false;
    const QStringList lines = razbitNaStroki(dekodUtf16LE(dannye));
    // Content is judged before the count, so an empty or overlong line is named even when the file
    // is too short as well.
    plohayaStroka = pervayaPlohaya(lines, lines.size());
    if (plohayaStroka >= 0)
        return false;
    if (lines.size() < kStrokYazyka) {   // a missing text is an empty one
        plohayaStroka = int(lines.size());
        return false;
    }
    // pervayaPlohaya left -1 here, which must not reach a caller as a line number.
    plohayaStroka = 0;
    // The caller's table is touched only on success, so a refused file leaves it as it was.
    tablica = lines;
    return true;
}

bool ChitatYazFail(const QString &put, QStringList &tablica, int &plohayaStroka)
{
    plohayaStroka = 0;
    QFile f(put);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // One byte more than the limit is asked for, so a file of exactly the limit can be told from a
    // larger one without reading the rest.
    const QByteArray d = f.read(qint64(kMaksRazmerYazFaila) + 1);
    if (d.size() <= kMaksRazmerYazFaila)
        return RazobratYazFail(d, tablica, plohayaStroka);
    // Too big: the first bad line within the limit, else the line the limit cuts.
    if (!estMetka(d))
        return false;
    const QStringList lines = razbitNaStroki(dekodUtf16LE(d.left(kMaksRazmerYazFaila)));
    // The last line of the cut text is not judged, because the limit may have split it. With 3000
    // lines after the cut, 2999 are checked, and if all are good the index 2999 is reported.
    const int polnyh = int(qMax<qsizetype>(0, lines.size() - 1));
    const int ploh = pervayaPlohaya(lines, polnyh);
    plohayaStroka = ploh >= 0 ? ploh : polnyh;
    return false;
}

// The units are put out low byte first, matching dekodUtf16LE. An empty text comes back from a
// reload as the filler character and not as an empty string.
QByteArray TekstYazFaila(const QStringList &tablica)
{
    QByteArray b("\xFF\xFE", 2);
    auto put = [&b](char16_t c) {
        b.append(char(c & 0xFF));
        b.append(char(c >> 8));
    };
    for (const QString &line : tablica) {
        // RazobratYazFail refuses a line of length zero, so one empty text would make the whole
        // file unreadable.
        if (line.isEmpty())
            put(kZapolnitel);
        for (QChar c : line)
            put(c.unicode());
        put(u'\r');
        put(u'\n');
    }
    return b;
}

// "my.lng" with the folder "/opt/p" gives "/opt/p/my.lng". A name that already has a separator, or
// is blank, comes back untouched. With an empty program folder the bare name is left, and the
// system resolves it against the current directory.
QString PutYazFaila(const QString &failYaz, const QString &putProg)
{
    if (failYaz.trimmed().isEmpty() || imeetPapku(failYaz))
        return failYaz;
    QString papka = putProg;
    if (!papka.isEmpty() && !papka.endsWith(QLatin1Char('/')) && !papka.endsWith(QLatin1Char('\\')))
        papka += QLatin1Char('/');
    return papka + failYaz;
}

// Checking and setting go hand in hand: a refused text ends the walk, while the captions set
// before it keep their new words. plohaya is written only on refusal and may be null.
bool PodpisiGlavnogoOkna(int *plohaya)
{
    // Built once; it holds no texts, so a change of language does not make it stale.
    static const std::vector<StrokaPodpisi> tablica = tablicaPodpisei();
    QString s;
    auto otvergnut = [plohaya](int i) {
        if (plohaya)
            *plohaya = i;
        return false;
    };
    for (const StrokaPodpisi &st : tablica) {
        // Both checks leave the text in s, already padded when the row is a p row. Kind 1 keeps
        // the star off.
        const bool ploho = st.sProbelami ? TekstYazPOtvergnut(s, st.tekst, st.maks)
                                         : TekstYazOtvergnut(s, st.tekst, st.maks, 1);
        if (ploho)
            return otvergnut(st.tekst);
        for (const Cel &c : st.celi) {
            // Each target starts from a fresh copy, so padding or text 458 added for one does not
            // carry over to the next.
            QString t = s;
            if (c.obr == kSProbelami)
                t = Probely(s);
            else if (c.obr == kSTekstom458)
                t = s + QLatin1Char(' ') + TekstYaz(458);
            ustPodpis(QString::fromLatin1(c.imya), c.chto, t);
        }
    }
    // The two filter hints go out under an empty name, told apart by their kind, and their length
    // is not checked.
    ustPodpis(QString(), kFiltrUst, TekstYazP(427));
    ustPodpis(QString(), kFiltrUbr, TekstYazP(428));
    if (TekstYazOtvergnut(s, 460, 40, 1))
        return otvergnut(460);
    // No site address set: no empty brackets.
    const QString sait = AdresSaita.trimmed();
    // With an address set the panel reads: text 460, the name, then the address in brackets. The
    // limit of 40 applied to text 460 alone.
    ustPodpis(QStringLiteral("StatusPanel2"), kPodpis,
              s + QStringLiteral("  Zorvalin") + (sait.isEmpty() ? QString() : QStringLiteral(" ( ") + sait + QStringLiteral(" )")));
    if (TekstYazOtvergnut(s, 528, 40, 1))
        return otvergnut(528);
    ustPodpis(QStringLiteral("PM_GrupIzm2"), kPodpis, s);
    return true;
}

// The language number wins, and the skin set decides only when the number has no code of its own:
// number 4 with set 1 gives "uk". If neither is in 0 to 3 the result is empty.
QString KodYazykaQt(int nomYaz, int skinTeksty)
{
    static const char *const kKody[] = {"ru", "uk", "uz", "be"};
    if (nomYaz >= 0 && nomYaz <= 3)
        return QString::fromLatin1(kKody[nomYaz]);
    if (skinTeksty >= 0 && skinTeksty <= 3)
        return QString::fromLatin1(kKody[skinTeksty]);
    return QString();
}

// Three captions try the table first and fall back to the skin set; the others come from the skin
// set directly. It reads both g_tablica and SkinTeksty, so both must be up to date before the
// call.
platform::ButtonTexts KnopkiYazyka()
{
    // The skin pack's own set (Uzbek) still gets Uzbek buttons, not English ones.
    const int nabor = SkinTeksty;
    auto skin = [nabor](const char *key) { return platform::skinText(nabor, QString::fromLatin1(key)); };
    // A text that is missing or longer than maks is replaced quietly by the fallback; unlike the
    // caption walk, this does not count as a refused line.
    auto tekst = [](int n, int maks, const QString &inache) {
        const QString t = TekstYaz(n);
        return t.isEmpty() || t.size() > maks ? inache : t;
    };
    platform::ButtonTexts k;
    k.yes = skin("MSG_BTN_YES");
    k.no = skin("MSG_BTN_NO");
    k.ok = skin("MSG_BTN_OK");
    k.cancel = tekst(122, 30, skin("MSG_BTN_CANCEL"));
    k.open = skin("FILE_OPEN");
    k.save = tekst(12, 30, skin("FILE_SAVE"));
    // The fallback is empty on purpose here, so that the next line can tell a table text, which
    // needs a colon, from the skin text, which is used as it is.
    const QString imya = tekst(129, 30, QString());
    k.fileName = imya.isEmpty() ? skin("FILE_NAME") : imya + QLatin1Char(':');
    k.fileType = skin("FILE_TYPE");
    k.lookIn = skin("FILE_LOOKIN");
    return k;
}

void PrimenitYazykPlatformy()
{
    platform::loadQtTranslation(KodYazykaQt(NomYaz, SkinTeksty));
    platform::setButtonTexts(KnopkiYazyka());
}

namespace {

// The captions, the calendar names and the program's caption from the table now in force;
// the first line refused (the walk stops there), or -1.
int PrimenitTablicu()
{
    // Passed down to receive the line number; it is returned only when the walk failed.
    int stroka = 0;
    if (!PodpisiGlavnogoOkna(&stroka))
        return stroka;
    // Reached only after the whole caption walk has passed, so a refused caption leaves these
    // labels and the calendar names as they were.
    PodpisiBezTablicy();
    QString s;
    // The calendar's names [1..n] from the lines after `pered`, list by list; the walk
    // stops at the first line refused.
    struct Imena {
        // pered is the line before the first name, so name k sits at line pered + k: 329 + 1 is
        // 330 for the first month. kuda must have room for index n, as slot 0 is skipped.
        int pered, n;
        QString *kuda;
    };
    for (const Imena &im : {Imena{329, 12, MesRod.data()}, Imena{341, 12, MesIm.data()},
                            Imena{353, 12, MesPredl.data()}, Imena{365, 7, DniNedeli.data()}})
        for (int k = 1; k <= im.n; ++k) {
            // The limit is 15 characters a name. Names stored before the refused one stay
            // replaced, so the lists may then hold two languages.
            if (TekstYazOtvergnut(s, im.pered + k, 15, 1))
                return im.pered + k;
            im.kuda[k] = s;
        }
    if (TekstYazOtvergnut(s, 390, 25, 1))
        return 390;
    ZagolovokProg = s;
    return -1;
}

} // namespace

// A language file that is refused still leaves a complete built-in table in force, and the
// captions are set from it; the false result only reports the refusal. A file that does not exist
// is no refusal. FailYaz is cleared in both cases, so a later save stores an empty name.
bool ZagrYazik(QString *soobshenie)
{
    // The first text refused (the file, or a caption of its table): the one message.
    int plohaya = -1;
    try {
        QString f = PutYazFaila(FailYaz, PutProg);
        // A name with a zero character (the installer's binary yazik.txt read as
        // text) names no file; Qt would complain of a broken name if asked.
        if (!f.isEmpty() && (f.contains(QChar(0)) || !QFileInfo(f).isFile())) {
            f.clear();
            FailYaz.clear();
        }
        // Decides below whether the built-in table and its report file are needed.
        bool izFaila = false;
        if (!f.isEmpty()) {
            QStringList t;
            int stroka = 0;
            if (ChitatYazFail(f, t, stroka)) {
                g_tablica = t;
                izFaila = true;
            } else {
                // Set before any caption is checked, so the file's bad line takes precedence over
                // a later caption refusal.
                plohaya = stroka;
                FailYaz.clear();
                g_tablica.clear();
            }
        }
        // Must come before PrimenitYazykPlatformy, which picks its buttons and, for numbers above
        // 3, its translation from this set.
        SkinTeksty = SkinNaborDlyaYazyka(NomYaz, SkinTeksty);
        if (!izFaila) {
            // A refused file falls back to the built-in table of its number; a number
            // without a built-in table (4 and 5 need a file) to Russian, never to an
            // empty table that would blank every caption and message.
            g_tablica = VstroennayaTablica(NomYaz);
            if (g_tablica.isEmpty())
                g_tablica = tablicaRus();
            // Language 4 without a usable file has no report file of its own and so gets that of
            // language 0, in step with the Russian table chosen above.
            FailYazOtcheta = FailYazOtchetaDlya(NomYaz);
            if (FailYazOtcheta.isEmpty())
                FailYazOtcheta = FailYazOtchetaDlya(0);
        } else {
            FailYazOtcheta.clear();
        }
        // From here on everything reads the new table, so these calls cannot move above the choice
        // of the table.
        PrimenitYazykPlatformy();
        if (uiHooks().primenitYazyk)
            uiHooks().primenitYazyk();
        UstNazvPolei();
        if (const int stroka = PrimenitTablicu(); stroka >= 0) {
            // Keeps the file's line if there was one: the message names one line only, the first
            // refused.
            if (plohaya < 0)
                plohaya = stroka;
        } else {
            // Cleared when the captions went through, even if the file had been refused; a refused
            // caption leaves the flag as it was.
            YazIzm = false;
        }
    } catch (...) {
        // An exception ends the load where it stands. It sets no line number, so the result below
        // still depends on what had been refused before it.
        YazIzm = false;
    }
    if (plohaya < 0)
        return true;
    // The message is optional and is left untouched on success.
    if (soobshenie)
        *soobshenie = TekstOshibkiYazFaila(plohaya);
    return false;
}

// Number 1 with "my.lng" gives "1", CR LF, "my.lng", CR LF. An empty name still gets its line, so
// the reader finds the same two lines.
QByteArray TekstYazikTxt(int nomYaz, const QString &failYaz)
{
    QByteArray b = QByteArray::number(nomYaz);
    b += "\r\n";
    b += VCp1251(failYaz);
    b += "\r\n";
    return b;
}

void SohrYazik(const QString &put)
{
    try {
        // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
        // leaves the earlier choice intact. Without the commit nothing would be saved.
        QSaveFile f(put);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(TekstYazikTxt(NomYaz, FailYaz));
        f.commit();
    } catch (...) {
    }
}

bool ChitatYazikTxt(const QString &put, int &nomYaz, QString &failYaz)
{
    QFile f(put);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The two lines are short, so 64 KB is ample and a huge file put here by mistake is not loaded
    // whole.
    const QByteArray d = f.read(64 * 1024);
    const QStringList lines = razbitNaStroki(IzCp1251(d));
    failYaz = lines.value(0);
    bool ok = false;
    const int n = failYaz.trimmed().toInt(&ok);
    if (!ok)
        return false;
    // Any integer is accepted; ZagrYazik later treats a number without a built-in table as one
    // that needs a file.
    nomYaz = n;
    failYaz = lines.value(1);
    return true;
}

// NomYaz and FailYaz are not touched, so the next ZagrYazik loads whatever they name. Captions
// already shown stay as well, since no hook is called.
void SbrosYazyka()
{
    g_tablica = tablicaRus();
    YazIzm = false;
    MesRod = nachMes(330);
    MesIm = nachMes(342);
    MesPredl = nachMes(354);
    DniNedeli = nachDni();
    SkinTeksty = kSkinTekstyRus;
    FailYazOtcheta.clear();
    platform::setButtonTexts({});
    platform::loadQtTranslation(QString());
}
