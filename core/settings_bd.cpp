/*
 * Loads and stores the network database account as User and Password rows of a small text file in
 * the program folder. Reading gathers the values in local copies and assigns PolzBD and ParolBD
 * only once every row was parsed. Writing protects the password first and then replaces the file
 * as a whole, so a save that fails leaves the previous file in place.
 */
#include "core/settings_bd.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "platform/secret.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

const char kImya[] = "bd.ini";
constexpr qint64 kMaxRazmer = 64 * 1024;   // a few lines; anything larger is not ours

QString put() { return PutProg + QLatin1String(kImya); }

void ustOshibku(QString *oshibka, const QString &t)
{
    if (oshibka)
        *oshibka = t;
}

}  // namespace

bool ChitNastrBD(QString *oshibka)
{
    PolzBD = QStringLiteral("sysdba");
    ParolBD = QStringLiteral("plovdinex");
    QFile f(put());
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxRazmer) {
        ustOshibku(oshibka, put() + QStringLiteral(": ") + f.errorString());
        return false;
    }
    const QStringList stroki = QString::fromUtf8(f.read(kMaxRazmer)).split(QLatin1Char('\n'));
    // A password that does not open returns from inside the loop; with the locals, a User row read
    // before it has not yet touched PolzBD.
    QString polz = PolzBD, parol = ParolBD;
    for (QString s : stroki) {
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        const int r = s.indexOf(QLatin1Char('='));
        // This drops rows without an equals sign, such as [Database], and rows with nothing before
        // it. Only the first sign splits the row, so a value may contain more.
        if (r <= 0)
            continue;
        const QString k = s.left(r).trimmed(), v = s.mid(r + 1);
        if (k == QLatin1String("User")) {
            polz = v.trimmed();
        } else if (k == QLatin1String("Password")) {
            // The password exactly as typed: nothing trimmed.
            if (!platform::unprotectSecret(v, &parol)) {
                ustOshibku(oshibka, put() + QStringLiteral(": the password does not open with this user's key"));
                return false;
            }
        }
    }
    PolzBD = polz.isEmpty() ? QStringLiteral("sysdba") : polz;
    ParolBD = parol;
    return true;
}

bool ZapisNastrBD(QString *oshibka)
{
    QString zashch;
    if (!ParolBD.isEmpty() && !platform::protectSecret(ParolBD, &zashch)) {
        // Never written in clear: no file rather than a readable password.
        ustOshibku(oshibka, QStringLiteral("the password cannot be protected"));
        return false;
    }
    QSaveFile f(put());
    if (!f.open(QIODevice::WriteOnly)) {
        ustOshibku(oshibka, put() + QStringLiteral(": ") + f.errorString());
        return false;
    }
    // Access is narrowed to the owner before any content is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString polz = PolzBD;
    // A line break inside the name would start a new row when the file is read back.
    polz.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QString t = QStringLiteral("[Database]\nUser=") + polz + QStringLiteral("\nPassword=") + zashch
                      + QLatin1Char('\n');
    f.write(t.toUtf8());
    if (!f.commit()) {
        ustOshibku(oshibka, put() + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}
