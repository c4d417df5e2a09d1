#include "core/local_file_guard.h"

#include "core/language.h"
#include "core/local_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cstdio>

namespace localfile {

namespace {

struct Zapret {
    QString prichina;
    QString kopiya;
};

// Saves run on the user-interface thread, the start-up backup may run on a worker.
QMutex g_mutex;
QHash<QString, Zapret> g_zaprety;

QString Klyuch(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool OdinakovyeFaily(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 20);
        if (x.isEmpty() || x != fb.read(x.size()))
            return false;
    }
    return true;
}

// The first ".bad" name not yet taken (or taken by the same bytes when `toje` is given).
QString SvobodnoeImya(const QString &path, const QString &toje = QString())
{
    const QString base = Klyuch(path) + QStringLiteral(".bad");
    for (int i = 0; i < 100; ++i) {
        const QString kand = i == 0 ? base : base + QLatin1Char('.') + QString::number(i);
        if (!QFileInfo::exists(kand) && !QFileInfo(kand).isSymLink())
            return kand;
        if (!toje.isEmpty() && OdinakovyeFaily(kand, toje))
            return kand;
    }
    return QString();
}

} // namespace

void ZapretitZapis(const QString &path, const QString &prichina, const QString &kopiya)
{
    QMutexLocker l(&g_mutex);
    g_zaprety.insert(Klyuch(path), Zapret{prichina, kopiya});
}

void RazreshitZapis(const QString &path)
{
    QMutexLocker l(&g_mutex);
    g_zaprety.remove(Klyuch(path));
}

bool ZapisZapreshena(const QString &path, QString *prichina)
{
    QMutexLocker l(&g_mutex);
    const auto it = g_zaprety.constFind(Klyuch(path));
    if (it == g_zaprety.constEnd())
        return false;
    if (prichina)
        *prichina = it->prichina;
    return true;
}

QString KopiyaZapreshennogo(const QString &path)
{
    QMutexLocker l(&g_mutex);
    return g_zaprety.value(Klyuch(path)).kopiya;
}

void SbrosZapretov()
{
    QMutexLocker l(&g_mutex);
    g_zaprety.clear();
}

QString SohranitKopiyu(const QString &path)
{
    const QFileInfo fi(path);
    // An oversized file is not copied: it is never written over, and a copy would only
    // fill the disk.
    if (!fi.isFile() || fi.size() == 0 || fi.size() > MaxRazmerFaila())
        return QString();
    const QString kopiya = SvobodnoeImya(path, fi.absoluteFilePath());
    if (kopiya.isEmpty())
        return QString();
    if (QFileInfo::exists(kopiya))
        return kopiya;      // the same bytes were kept before
    if (QFile::copy(fi.absoluteFilePath(), kopiya))
        return kopiya;
    QFile::remove(kopiya);
    return QString();
}

bool OtlozhitZapreshennyi(const QString &path)
{
    const QString kopiya = KopiyaZapreshennogo(path);
    if (!ZapisZapreshena(path))
        return true;
    const QFileInfo fi(path);
    if ((!kopiya.isEmpty() && QFileInfo::exists(kopiya)) || (!fi.exists() && !fi.isSymLink())) {
        RazreshitZapis(path);
        return true;
    }
    // No copy could be made (a file that cannot be read): the file itself moves aside.
    const QString novoe = SvobodnoeImya(path);
    if (novoe.isEmpty()
        || std::rename(QFile::encodeName(fi.absoluteFilePath()).constData(), QFile::encodeName(novoe).constData()) != 0)
        return false;
    RazreshitZapis(path);
    return true;
}

PopytkaChteniya::PopytkaChteniya(const QString &path) : path_(path)
{
    ZapretitZapis(path_, QStringLiteral("чтение не завершилось"));
}

void PopytkaChteniya::prochitan()
{
    RazreshitZapis(path_);
}

QString PopytkaChteniya::neProchitan(const QString &prichina)
{
    const QString kopiya = SohranitKopiyu(path_);
    ZapretitZapis(path_, prichina, kopiya);
    return kopiya;
}

QString TekstNeprochitannogo(VidFaila vid, const QString &path, const QString &prichina, const QString &kopiya)
{
    const QString razd = QLatin1Char('\r') + kPole15;
    QString zagolovok;
    QString posledstvie;
    switch (vid) {
    case VidFaila::Dannye:
    case VidFaila::DrugieDannye:
    case VidFaila::Istoriya:
        zagolovok = TekstYaz(394);
        if (zagolovok.isEmpty())
            zagolovok = QStringLiteral("Не могу открыть фаил данных.");
        break;
    case VidFaila::Nastroiki:
        zagolovok = QStringLiteral("Не могу прочитать файл настроек.");
        break;
    }
    switch (vid) {
    case VidFaila::Dannye:
        posledstvie = QStringLiteral("В этом сеансе программа не сохраняет данные в этот файл: с данными можно "
                                     "работать только для просмотра или открыть другой файл данных (%1 > %2).")
                          .arg(TekstYaz(11).trimmed(), TekstYaz(13).trimmed());
        break;
    case VidFaila::DrugieDannye:
        posledstvie = QStringLiteral("Данные в программе не изменились.");
        break;
    case VidFaila::Nastroiki:
        posledstvie = QStringLiteral("Настройки взяты по умолчанию; в этом сеансе программа не сохраняет "
                                     "настройки в этот файл.");
        break;
    case VidFaila::Istoriya:
        posledstvie = QStringLiteral("История изменений из него не загружена; в этом сеансе программа не "
                                     "сохраняет историю в этот файл.");
        break;
    }
    const QString ostavlen = kopiya.isEmpty()
                                 ? QStringLiteral("Файл оставлен как есть.")
                                 : QStringLiteral("Файл оставлен как есть, его копия: %1").arg(kopiya);
    return zagolovok + razd + Klyuch(path) + razd + QStringLiteral("Причина: ") + prichina
           + razd + ostavlen + razd + posledstvie;
}

} // namespace localfile
