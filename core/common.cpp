/*
 * Shared helpers turn numbers, dates and texts into one another, run the progress gauge and the
 * status line, look up files and keep the autostart link in step with its settings. Dates travel
 * as day counts in a double, with the time as the fraction, and unreadable input comes back as an
 * agreed value such as 0, empty text or kNetPredelChislo rather than as an error. The gauge
 * functions share GaugeValue and GaugeStep, so GaugeStart must come before the steps and GaugeStop
 * after them. A gauge step can also refresh the status line and let waiting events run.
 */
#include "core/common.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/language.h"
#include "core/mail/email_notices.h"
#include "core/records.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/number_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

// Trimming as the program always did it: every character up to the blank goes.
QString ObrezTrim(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// The system's number format, without thousands separators in either direction.
QLocale LokalChisel()
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return loc;
}

bool DenVDopustimom(qint64 day) { return day >= -693593 && day <= 2958465; }   // 01.01.0001..31.12.9999

// A numeric date in the given field order (d, M, y) and separator; two fields
// give day and month of the current year.
QDate DataIzChisel(const QString &t, const QString &order, QChar sep)
{
    const QStringList parts = t.split(sep);
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    int val[3] = {0, 0, 0};
    int len[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = ObrezTrim(parts[i]);
        // At most four plain digits per field keeps toInt within range and turns away signs,
        // letters and empty fields such as the middle one of "5..2020".
        if (p.isEmpty() || p.size() > 4)
            return {};
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        val[i] = p.toInt();
        len[i] = int(p.size());
    }
    int d = 0, m = 0, y = 0, ylen = 4;
    const QDate segodnya = IzDnei(TekVremya()).date();
    if (parts.size() == 2) {
        // Only day and month, in their regional order.
        const bool dayFirst = order.indexOf(QLatin1Char('d')) < order.indexOf(QLatin1Char('M'));
        d = dayFirst ? val[0] : val[1];
        m = dayFirst ? val[1] : val[0];
        y = segodnya.year();
    } else {
        // order must hold exactly three letters here; PoryadokDaty accepts no other length, and
        // the fixed "dMy" also fits.
        for (int i = 0; i < 3; ++i) {
            switch (order.at(i).unicode()) {
            case 'd': d = val[i]; break;
            case 'M': m = val[i]; break;
            default: y = val[i]; ylen = len[i]; break;
            }
        }
        if (ylen <= 2) {
            // Two-digit years fall within the 50 years before and after today.
            const int century = segodnya.year() - 50;
            // With today in 2024 the window starts at 1974: "80" becomes 1980 and stays, while
            // "30" becomes 1930, lies before 1974 and moves to 2030.
            y += (century / 100) * 100;
            if (y < century)
                y += 100;
        }
    }
    if (y < 1 || y > 9999)
        return {};
    const QDate r(y, m, d);
    // QDate rejects days the month does not have, so 31.02 ends as an invalid date.
    return r.isValid() ? r : QDate();
}

// Field order and separator of the regional short date format.
bool PoryadokDaty(QString &order, QChar &sep)
{
    const QString fmt = QLocale().dateFormat(QLocale::ShortFormat);
    // A month written as a name cannot be read by DataIzChisel, which takes digits only.
    if (fmt.contains(QLatin1String("MMM")))
        return false;
    order.clear();
    sep = QChar();
    for (QChar c : fmt) {
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            // Repeated letters count once, so "dd.MM.yyyy" gives the order "dMy" with the
            // separator ".".
            if (!order.contains(c))
                order += c;
        } else if (sep.isNull() && !c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            sep = c;
        }
    }
    return order.size() == 3 && !sep.isNull();
}

void DatOcheredSobytiy()
{
    // Event handlers run inside this call, so whatever they change may differ when it returns.
    // Without an application object there is no queue to serve.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

// ---------------------------------------------------------------- texts, numbers

QString UdalKavychki(const QString &s)
{
    QString r = ObrezTrim(s);
    // Quotes go after the trimming, so blanks that stood inside the quotes stay in the result.
    r.remove(QLatin1Char('\''));
    if (RezhimBD == 2)
        r.remove(QLatin1Char('!'));
    return r;
}

QString Probely(const QString &s) { return QLatin1Char(' ') + s + QLatin1Char(' '); }

QString Centr(const QString &s, int width)
{
    // Trunc of (width - length) / 2, toward zero, then one more pass.
    const int r = int((width - int(s.size())) / 2) + 1;
    QString t = s;
    for (int i = 0; i < r; ++i)
        t = Probely(t);
    return t;
}

double StrVFloat(const QString &s)
{
    const QString t = UdalKavychki(s);
    bool ok = false;
    // Empty text leaves ok false, so it yields kNetPredelChislo just like text that cannot be
    // parsed, never 0.
    const double v = t.isEmpty() ? 0 : platform::parseNumber(t, &ok);
    return ok ? v : kNetPredelChislo;
}

QString FloatVStrT(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero also ends here, so "-0" is never produced.
    if (v == 0)
        return QStringLiteral("0");
    // 15 significant digits, then the shortest form: fixed while the exponent lies
    // in -4..14, else "1.5E-7" style.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const QString e = QString::fromLatin1(buf);
    const bool neg = e.startsWith(QLatin1Char('-'));
    const QString body = neg ? e.mid(1) : e;
    const qsizetype epos = body.indexOf(QLatin1Char('e'));
    QString digits = body.left(epos);
    digits.remove(QLatin1Char('.'));
    const int exp = body.mid(epos + 1).toInt();
    // Trailing zeros carry no value once exp is known; one digit must remain for the branches
    // below.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString r;
    if (exp < -4 || exp >= 15) {
        r = digits.left(1);
        if (digits.size() > 1)
            r += QLatin1Char('.') + digits.mid(1);
        r += QLatin1Char('E') + QString::number(exp);
    } else if (exp >= 0) {
        // Digits "15" with exp 3 need two zeros and give "1500"; digits "12345" with exp 2 are
        // split into "123.45".
        if (digits.size() <= exp + 1) {
            r = digits + QString(exp + 1 - digits.size(), QLatin1Char('0'));
        } else {
            r = digits.left(exp + 1) + QLatin1Char('.') + digits.mid(exp + 1);
        }
    } else {
        // For 0.0015 the digits are "15" and exp is -3, so two zeros go in after the point.
        r = QLatin1String("0.") + QString(-exp - 1, QLatin1Char('0')) + digits;
    }
    return neg ? QLatin1Char('-') + r : r;
}

QString ChisloSQL(double v)
{
    // Negative values and anything up to 0.001 are written as plain 0.
    if (v <= 0.001)
        return QStringLiteral("0");
    return FloatVStrT(v);
}

// Returns whole hundredths, looking at the third decimal only: 2.3456 gives 2345, then 234.5, then
// 235. For a negative x the difference d - m is never positive, so the value is simply cut toward
// zero. Okrugl2 and Okrugl2F both divide the result by 100, which keeps text and number in
// agreement.
static double Okrugl2Sotye(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double n = std::trunc(x * 1000.0);
    const double d = n / 10.0;
    double m = std::trunc(d);
    if (d - m >= 0.5)
        m += 1;
    return m;
}

QString Okrugl2(double x)
{
    return LokalChisel().toString(Okrugl2Sotye(x) / 100.0, 'f', 2);
}

double Okrugl2F(double x) { return Okrugl2Sotye(x) / 100.0; }

// The sign tells the order; NaN on either side fails both tests and counts as equal.
int SravnFloat(double a, double b)
{
    if (a > b)
        return 3;
    if (a < b)
        return -5;
    return 0;
}

// Negating the result puts the later DAT_IZM first.
int SravDatIzmUbyv(const AListSI &a, const AListSI &b) { return -SravnFloat(a.DAT_IZM, b.DAT_IZM); }

// width is both input and output: it grows to the longest code met, so codes handled earlier may
// have fewer zeros than later ones. With width 5 the code "123" becomes "00123". A code of 14
// characters passes uncut, but the width stored for the next call stops at 12. Blank codes, and
// calls with Kol_InvB off, leave width alone.
void DopolnNulyami(const QString &code, uint8_t &width, QString &out)
{
    if (!Kol_InvB) {
        out = code;
        return;
    }
    if (ObrezTrim(code).isEmpty()) {
        out.clear();
        return;
    }
    int w = width;
    QString nuli;
    if (code.size() >= w)
        w = int(code.size());
    else
        nuli = QString(w - code.size(), QLatin1Char('0'));
    out = nuli + code;
    width = uint8_t(w > 12 ? 12 : w);
}

void OchistStroku(QString &s)
{
    if (RezhimBD == 2)
        PeredZaprosom();
    s.clear();
}

// This is the text form of the number StrVFloat returns for unreadable input.
void UstNetPredel() { NetPredel = FloatVStrT(kNetPredelChislo); }

// ---------------------------------------------------------------- dates

QString DataVStr(double date)
{
    if (!std::isfinite(date))
        return {};
    const double t = std::trunc(date);
    // The range test comes before the cast to int, so a huge value cannot overflow it.
    if (t < -693593 || t > 2958465)
        return {};
    return DenVDatu(int(t)).toString(QStringLiteral("dd.MM.yyyy"));
}

QString VremyaVStr(const QTime &t) { return t.toString(QStringLiteral("hh:mm:ss")); }

QString DataVremyaVStr(double stamp)
{
    const QString d = DataVStr(stamp);
    if (d.isEmpty())
        return d;
    const QTime t = IzDnei(stamp).time();
    // A stamp at exactly midnight shows the date alone.
    return t == QTime(0, 0) ? d : d + QLatin1Char(' ') + VremyaVStr(t);
}

QString DataVStrPust(double date)
{
    // Written as a negation so that NaN gives empty text too, along with 0 and other small values.
    if (!(date >= 9999))
        return {};
    return DataVStr(date);
}

// Three readings are tried in turn, and the regional numeric order wins. Where the region writes
// M/d/y, "05.03.2024" does not split at "/"; if the locale's own parser also refuses it, the last
// attempt reads 5 March. A result of 0 means either empty or unreadable text.
double StrVDatu(const QString &s)
{
    const QString t = ObrezTrim(s);
    if (t.isEmpty())
        return 0;
    QDate d;
    QString order;
    QChar sep;
    if (PoryadokDaty(order, sep))
        d = DataIzChisel(t, order, sep);
    if (!d.isValid())
        d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())   // the program's own date texts read back in any region
        d = DataIzChisel(t, QStringLiteral("dMy"), QLatin1Char('.'));
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return 0;
    return VDen(d);
}

int StrVDen(const QString &s) { return int(StrVDatu(s)); }

int SledDataPovDen(int period, double last)
{
    if (!std::isfinite(last) || std::fabs(last) > 3e6)
        return 0;
    const int den = int(std::trunc(last));
    if (!DenVDopustimom(den))
        return 0;
    // addMonths keeps to the end of a shorter month, so 31.01 plus one month is the last day of
    // February; KorDTPov days are added after that. With KorDTPov at -1 and a period of 12,
    // 15.03.2023 leads to 14.03.2024. Without a positive period, or for a small last, the date
    // itself is returned.
    if (last > 9999 && period > 0) {
        const QDate d = DenVDatu(den).addMonths(period).addDays(KorDTPov);
        if (!d.isValid() || d.year() > 9999)
            return 0;
        return VDen(d);
    }
    return den;
}

void SledDataPov(int period, QString &text, double last) { text = DataVStr(SledDataPovDen(period, last)); }

int GodSledPov(int last, int period) { return DenVDatu(SledDataPovDen(period, last)).year(); }

QString DataPropisyu()
{
    const QDate d = IzDnei(TekVremya()).date();
    // "года" is text 425 of the table, so the whole phrase follows the language.
    QString goda = TekstYaz(425);
    if (goda.isEmpty())
        goda = QStringLiteral("года");
    return QString::number(d.day()) + QLatin1Char(' ') + MesRod[size_t(d.month())] + QLatin1Char(' ')
           + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + goda;
}

QString NazvTO(int n) { return TekstYaz(544) + QLatin1String(" - ") + QString::number(n); }

QString NazvTOSkob(int n) { return QLatin1String(" (") + NazvTO(n) + QLatin1Char(')'); }

double DataFaila(const QString &path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        return 0;
    return VDni(fi.lastModified());
}

// Returns -1 when nothing is found and 0 for a folder, so 0 does not prove an empty file. A mask
// in the last part of the path takes the first match by name, hidden and system entries included.
qint64 RazmerFaila(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const QFileInfo fi(QFileInfo(path).absoluteFilePath());
    const QString imya = fi.fileName();
    if (imya.contains(QLatin1Char('*')) || imya.contains(QLatin1Char('?'))) {
        const QFileInfoList l = QDir(fi.absolutePath())
                                    .entryInfoList({imya}, QDir::AllEntries | QDir::Hidden
                                                               | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Name);
        if (l.isEmpty())
            return -1;
        return l.first().isDir() ? 0 : l.first().size();
    }
    if (!fi.exists())
        return -1;
    return fi.isDir() ? 0 : fi.size();
}

// ---------------------------------------------------------------- main window state

void Izmeneno()
{
    // The flag is set even during start-up; only the hook waits for ZapuskGotov.
    FlagIzmen = true;
    if (ZapuskGotov && uiHooks().izmeneno)
        uiHooks().izmeneno();
}

QString TekstStatusa()
{
    const QDateTime tek = IzDnei(TekVremya());
    return Probely(TekstYaz(329)) + QLatin1Char(' ')
           + DniNedeli[size_t(tek.date().dayOfWeek())] + QLatin1String("  ") + DataPropisyu()
           + QLatin1String("  ") + VremyaVStr(tek.time());
}

// GaugeShag calls this as well as the clock, so a long job with a gauge can also start the mail
// pass.
void ObnovStatus()
{
    if (uiHooks().statusChasy)
        uiHooks().statusChasy(TekstStatusa());
    // The starter moves SostEmail from 0 to 5 at once, so the next tick cannot
    // start a second pass.
    if (SostEmail.load() == 0 && IzmSIvBDGotov.load() && ZapuskGotov)
        ZapustitEmail();
}

void GaugeStart(int n)
{
    GaugeStep = n >= 1 ? 100.0 / n : 100.0;
    GaugeValue = 0;
    if (uiHooks().gaugeStart)
        uiHooks().gaugeStart(n);
    // The first step is taken at once: after GaugeStart(4) the value is already 25.
    GaugeShag();
}

// With 200 items a step is 0.5, so only every second call repaints. Those calls also run waiting
// events, so a caller looping over shared lists must expect handlers to run between its items.
void GaugeShag()
{
    const int bylo = int(std::trunc(GaugeValue));
    GaugeValue += GaugeStep;
    // Repaint only when the whole percent moved: a step per item is cheap then.
    if (int(std::trunc(GaugeValue)) != bylo) {
        if (uiHooks().gaugeShag)
            uiHooks().gaugeShag();
        ObnovStatus();
        DatOcheredSobytiy();
    }
}

void GaugeStop()
{
    GaugeValue = 100;
    if (uiHooks().gaugeShag)
        uiHooks().gaugeShag();
    DatOcheredSobytiy();
    // The pause blocks the thread while the full bar is showing; the events served before it give
    // the bar a chance to be painted.
    if (QCoreApplication::instance())
        QThread::msleep(200);
    DatOcheredSobytiy();
    if (uiHooks().gaugeStop)
        uiHooks().gaugeStop();
}

bool ProvStrih() { return IspStrih || IspStrihOtkrSI; }

void PeredZaprosom() {}

// ---------------------------------------------------------------- shell

void Avtozapusk()
{
    try {
        const QString papka = Kosaya(GetSpecialFolderLocation(platform::kCsidlStartup));
        // With no folder, lnk would be a bare file name resolved against the current directory.
        if (papka.isEmpty())
            return;
        const QString lnk = papka + kImyaAvtozapuska;
        // Either flag keeps the link, and it is written anew on each call; only with both off is
        // an existing one removed.
        if (AutoZagr || AutoZagrA) {
            if (!QCoreApplication::instance())
                return;
            CreateLink(TekPapka, QCoreApplication::applicationFilePath(),
                       QStringLiteral("Весталон 2.3"), lnk);
        } else if (QFileInfo::exists(lnk)) {
            QFile::remove(lnk);
        }
    } catch (...) {
    }
}
