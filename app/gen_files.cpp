// Writes the files the build lays out beside the program, from what the program
// itself carries, so they never drift from it:
//   vestln_gen lng <out>                     the Russian language file
//   vestln_gen frc Russian|Ukrainian <out>   the report layer's language file
//   vestln_gen help <source.html> <out>      the help as one file, pictures inlined
#include "core/language.h"
#include "report/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &msg)
{
    std::fprintf(stderr, "vestln_gen: %s\n", qPrintable(msg));
    return 1;
}

bool write(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    return f.commit();
}

// Every picture becomes a data URI; only links inside the page are allowed, so the
// help opens the same from any folder and reaches out nowhere.
int help(const QString &source, const QString &out)
{
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(source));
    QString html = QString::fromUtf8(f.readAll());
    const QDir dir = QFileInfo(source).absoluteDir();

    static const QRegularExpression src(QStringLiteral(R"re(\bsrc="([^"]*)")re"));
    QString result;
    qsizetype last = 0;
    for (auto it = src.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('/')) ||
            (suffix != QLatin1String("png") && suffix != QLatin1String("jpg")))
            return fail(QStringLiteral("picture %1 is not a PNG or JPEG beside the help").arg(name));
        QFile pic(dir.filePath(name));
        if (!pic.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("picture %1 is missing").arg(name));
        const QString mime = suffix == QLatin1String("png") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
        result += html.mid(last, m.capturedStart() - last);
        result += QStringLiteral("src=\"data:%1;base64,").arg(mime) + QString::fromLatin1(pic.readAll().toBase64()) +
                  QLatin1Char('"');
        last = m.capturedEnd();
    }
    result += html.mid(last);

    static const QRegularExpression href(QStringLiteral(R"re(\bhref="([^"]*)")re"));
    for (auto it = href.globalMatch(result); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (!target.startsWith(QLatin1Char('#')))
            return fail(QStringLiteral("link %1 leaves the help").arg(target));
    }
    if (result.contains(QLatin1String("url(")) || result.contains(QLatin1String("@import")))
        return fail(QStringLiteral("the style sheet may not load anything"));
    return write(out, result.toUtf8()) ? 0 : fail(QStringLiteral("cannot write %1").arg(out));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 3 && a[1] == QLatin1String("lng")) {
        const QStringList t = VstroennayaTablica(0);
        if (t.size() != kStrokYazyka)
            return fail(QStringLiteral("the Russian table has %1 lines").arg(t.size()));
        return write(a[2], TekstYazFaila(t)) ? 0 : fail(QStringLiteral("cannot write %1").arg(a[2]));
    }
    if (a.size() == 4 && a[1] == QLatin1String("frc")) {
        const bool ukr = a[2] == QLatin1String("Ukrainian");
        if (!ukr && a[2] != QLatin1String("Russian"))
            return fail(QStringLiteral("no report texts for %1").arg(a[2]));
        return write(a[3], report::engineLanguageFileText(ukr)) ? 0 : fail(QStringLiteral("cannot write %1").arg(a[3]));
    }
    if (a.size() == 4 && a[1] == QLatin1String("help"))
        return help(a[2], a[3]);
    return fail(QStringLiteral("usage: vestln_gen lng <out> | frc Russian|Ukrainian <out> | help <source> <out>"));
}
