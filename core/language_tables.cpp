/*
 * Reads the built-in text tables from the program's resources and turns them into string lists,
 * one entry per text number. A resource is decoded, split and unescaped, and is accepted whole or
 * not at all. VstroennayaTablica keeps the four results for the whole run, and ZapisResursTablicy
 * produces the same form from a list.
 */
#include "core/language_tables.h"

#include "core/language.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

// Q_INIT_RESOURCE has to be used outside any namespace. It registers the resources even when this
// code is linked from a static library.
static void zagrResursy() { Q_INIT_RESOURCE(language_tables); }

namespace {

// One pass from left to right, so an escaped backslash followed by "n" stays a backslash and a
// letter. An unknown pair or a lone backslash at the end is kept as it is.
QString raskryt(QStringView s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar e = s[i + 1];
            if (e == QLatin1Char('n') || e == QLatin1Char('r') || e == QLatin1Char('\\')) {
                r += e == QLatin1Char('n') ? QLatin1Char('\n') : e == QLatin1Char('r') ? QLatin1Char('\r') : e;
                ++i;
                continue;
            }
        }
        r += c;
    }
    return r;
}

QString ekranirovat(const QString &s)
{
    QString r = s;
    // Backslashes go first; done later, this would double the ones added for line breaks.
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    r.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    r.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return r;
}

} // namespace

QString ResursTablicy(int nomYaz)
{
    static const char *const imena[] = {"rus", "ukr", "uzb", "bel"};
    if (nomYaz < 0 || nomYaz >= int(std::size(imena)))
        return QString();
    return QStringLiteral(":/lang/Memo_") + QLatin1String(imena[nomYaz]) + QStringLiteral(".txt");
}

bool RazobratResursTablicy(const QByteArray &dannye, int strok, QStringList &tablica)
{
    // Stateless makes a character cut off at the end of the data an error instead of a wait for
    // more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString tekst = utf8.decode(dannye);
    if (utf8.hasError())
        return false;
    // Every line, the last one too, ends with LF.
    if (!tekst.isEmpty() && !tekst.endsWith(QLatin1Char('\n')))
        return false;
    QList<QStringView> stroki = QStringView(tekst).split(QLatin1Char('\n'));
    // The split leaves an empty piece after the final LF. Empty data also gives one such piece,
    // and so counts as zero lines.
    stroki.removeLast();
    if (stroki.size() != strok)
        return false;
    QStringList t;
    t.reserve(strok);
    for (QStringView s : stroki)
        t.append(raskryt(s));
    tablica = t;
    return true;
}

QByteArray ZapisResursTablicy(const QStringList &tablica)
{
    QByteArray b;
    for (const QString &s : tablica) {
        b += ekranirovat(s).toUtf8();
        b += '\n';
    }
    return b;
}

QStringList ChitatVstroennuyuTablicu(int nomYaz)
{
    const QString imya = ResursTablicy(nomYaz);
    if (imya.isEmpty())
        return QStringList();
    zagrResursy();
    QFile f(imya);
    QStringList t;
    if (!f.open(QIODevice::ReadOnly) || !RazobratResursTablicy(f.readAll(), kStrokYazyka, t))
        return QStringList();
    return t;
}

QStringList VstroennayaTablica(int nomYaz)
{
    // Read once: the tables do not change during a run.
    static const std::array<QStringList, 4> tablicy = {
        ChitatVstroennuyuTablicu(0), ChitatVstroennuyuTablicu(1),
        ChitatVstroennuyuTablicu(2), ChitatVstroennuyuTablicu(3)};
    // Checked before indexing, as callers pass numbers such as 4 that have no table.
    if (nomYaz < 0 || nomYaz >= int(tablicy.size()))
        return QStringList();
    return tablicy[nomYaz];
}
