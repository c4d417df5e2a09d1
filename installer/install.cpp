/*
 * Installs the program from the package inside the installer file into a chosen folder, as one
 * step that either completes or is taken back. Files are first written and verified under
 * temporary names, then renamed into place, and after that come the shortcuts and the uninstall
 * record. Each stage notes its changes in a shared rollback record, which is played backwards on
 * failure and dropped on success. A separate small routine stores a number in a file of its own.
 */
#include "installer/install.h"

#include "installer/payload.h"
#include "installer/product.h"
#include "installer/shortcuts.h"
#include "installer/uninstall_record.h"
#include "platform/key_store.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace setup {

namespace {

QByteArray imyaFS(const QString &p) { return QFile::encodeName(p); }

// Everything an installation changed, to take back when it fails.
struct Otkat {
    std::vector<QString> papki;            // folders it made, outermost first
    std::vector<QString> vremennye;        // its temporary files
    struct Postavlen {
        QString cel;
        QString kopiya;                    // the previous file kept under this name ("" when new)
    };
    std::vector<Postavlen> postavleny;     // files put in place, in order
    SdelannyeYarlyki yarlyki;

    // Undoes the stages in reverse: shortcuts, placed files, leftover temporaries, folders.
    // Folders come last and innermost first because rmdir removes only empty ones. There is no
    // destructor doing this, so a failing path has to call it.
    void vypolnit()
    {
        OtkatitYarlyki(yarlyki);
        for (auto it = postavleny.rbegin(); it != postavleny.rend(); ++it) {
            // Without a kept copy the target was new and is deleted; otherwise renaming the copy
            // over it brings the old file back in one step.
            if (it->kopiya.isEmpty())
                ::unlink(imyaFS(it->cel).constData());
            else
                std::rename(imyaFS(it->kopiya).constData(), imyaFS(it->cel).constData());
        }
        for (const QString &v : vremennye)
            ::unlink(imyaFS(v).constData());
        for (auto it = papki.rbegin(); it != papki.rend(); ++it)
            QDir().rmdir(*it);
    }
    // Success: the kept previous files are no longer needed.
    void zabyt()
    {
        for (const auto &p : postavleny)
            if (!p.kopiya.isEmpty())
                ::unlink(imyaFS(p.kopiya).constData());
    }
};

// Walks up to the nearest existing folder, then creates downwards. With /home/u present,
// /home/u/a/b yields the list /home/u/a, /home/u/a/b.
bool SozdatPapki(const QString &ss, Otkat &otkat, QString *error)
{
    QStringList nuzhnye;
    for (QString p = QDir::cleanPath(ss); !QFileInfo(p).isDir(); p = QFileInfo(p).path()) {
        // exists() follows links, so a dangling link is caught only by isSymLink().
        if (QFileInfo(p).exists() || QFileInfo(p).isSymLink()) {
            *error = QStringLiteral("На месте каталога %1 находится файл.").arg(p);
            return false;
        }
        nuzhnye.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString &p : nuzhnye) {
        if (!QDir().mkdir(p)) {
            *error = QStringLiteral("Не удалось создать каталог %1.").arg(p);
            return false;
        }
        // Noted only after mkdir succeeded, so rollback leaves folders alone that were there
        // before.
        otkat.papki.push_back(p);
    }
    return true;
}

struct Zapisannyi {
    QString vremennyi;
    QString cel;
};

// Copies one slot block by block into a temporary file beside its target.
bool KopirovatSlot(QFile &iz, const Paket &paket, int i, const QString &ss, Otkat &otkat, Zapisannyi *out,
                   const std::function<void()> &blok, QString *error)
{
    const Slot &s = paket.sloty[size_t(i)];
    // Created in the target folder itself, so the later rename stays within one file system.
    QTemporaryFile t(ss + QStringLiteral("/.") + s.imya + QStringLiteral(".XXXXXX"));
    // The file must outlive this object, because it is put in place only after all slots are
    // written; from here on the rollback list is what removes it.
    t.setAutoRemove(false);
    if (!t.open()) {
        *error = QStringLiteral("Не удалось записать файл %1: %2").arg(ss + QLatin1Char('/') + s.imya, t.errorString());
        return false;
    }
    otkat.vremennye.push_back(t.fileName());
    if (!iz.seek(qint64(paket.smeshchenie(i)))) {
        *error = QStringLiteral("Не удаётся прочитать установщик: %1").arg(iz.errorString());
        return false;
    }
    Hesh h;
    QByteArray buf;
    uint64_t ostalos = s.razmer;
    for (uint64_t b = 0; b < s.kolBlokov; ++b) {
        // The last block may be shorter: 10 bytes in blocks of 4 are read as 4, 4 and 2.
        const qint64 n = qint64(std::min<uint64_t>(s.razmerBloka, ostalos));
        buf.resize(n);
        if (iz.read(buf.data(), n) != n) {
            *error = QStringLiteral("Установщик повреждён или неполон: файл %1 обрывается.").arg(s.imya);
            return false;
        }
        h.dobavit(buf.constData(), n);
        if (t.write(buf) != n) {
            *error = QStringLiteral("Не удалось записать файл %1: %2").arg(ss + QLatin1Char('/') + s.imya, t.errorString());
            return false;
        }
        ostalos -= uint64_t(n);
        blok();
    }
    // The sum covers the whole slot and is compared before any target is touched.
    if (h.itog() != s.hesh) {
        *error = QStringLiteral("Установщик повреждён: файл %1 не совпадает со своей контрольной суммой.").arg(s.imya);
        return false;
    }
    // flush() hands Qt's buffer to the system and fsync() forces it to disk, so the final name
    // never points to data not yet written.
    if (!t.flush() || ::fsync(t.handle()) != 0) {
        *error = QStringLiteral("Не удалось записать файл %1: %2").arg(ss + QLatin1Char('/') + s.imya, t.errorString());
        return false;
    }
    // kSloty and paket.sloty share the index i. Temporary files start out readable by their owner
    // only, so rights are set explicitly: 0755 for programs, 0644 for the rest.
    const bool programma = kSloty[i].programma;
    const QFileDevice::Permissions prava = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ReadOther |
                                           (programma ? QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                            QFileDevice::ExeOther
                                                      : QFileDevice::Permissions());
    if (!t.setPermissions(prava)) {
        *error = QStringLiteral("Не удалось установить права файла %1.").arg(s.imya);
        return false;
    }
    t.close();
    *out = Zapisannyi{t.fileName(), ss + QLatin1Char('/') + s.imya};
    return true;
}

// Puts a written file in place; a file already there is kept under a second name
// until the whole installation has succeeded.
bool Postavit(const Zapisannyi &z, Otkat &otkat, QString *error)
{
    const QFileInfo fi(z.cel);
    // A file cannot be renamed over a real folder. A link to a folder passes, since the rename
    // replaces the link itself.
    if (fi.isDir() && !fi.isSymLink()) {
        *error = QStringLiteral("На месте файла %1 находится каталог.").arg(z.cel);
        return false;
    }
    QString kopiya;
    if (fi.exists() || fi.isSymLink()) {
        kopiya = z.vremennyi + QStringLiteral(".old");
        // A hard link keeps the old content under a second name while the target name stays in
        // place, so there is no moment without a file.
        if (::link(imyaFS(z.cel).constData(), imyaFS(kopiya).constData()) != 0) {
            *error = QStringLiteral("Не удалось заменить файл %1: %2").arg(z.cel, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    if (std::rename(imyaFS(z.vremennyi).constData(), imyaFS(z.cel).constData()) != 0) {
        // errno is saved first because the unlink below may overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (!kopiya.isEmpty())
            ::unlink(imyaFS(kopiya).constData());
        *error = QStringLiteral("Не удалось заменить файл %1: %2").arg(z.cel, why);
        return false;
    }
    // The temporary name is gone now, so the file moves from one rollback list to the other.
    std::erase(otkat.vremennye, z.vremennyi);
    otkat.postavleny.push_back({z.cel, kopiya});
    return true;
}

} // namespace

// The parameters and the package are checked before the first change on disk. Every failure after
// that leaves through neudacha, which rolls back and fills in the message.
ItogUstanovki Ustanov(const ParamUstanovki &p, const std::function<void(int)> &gauge)
{
    ItogUstanovki itog;
    Otkat otkat;
    auto neudacha = [&](const QString &why) {
        otkat.vypolnit();
        itog.ok = false;
        itog.oshibka = why;
        return itog;
    };
    const QString ss = QDir::cleanPath(p.ss);
    if (!QDir::isAbsolutePath(ss))
        return neudacha(QStringLiteral("Укажите полный путь к каталогу установки."));
    if ((p.Pusk_flag || p.Yarlyk_flag) && !GruppaDopustima(p.Papka_Pusk))
        return neudacha(QStringLiteral("Недопустимое название папки в меню: ") + p.Papka_Pusk);

    Paket paket;
    QString error;
    if (!ChitatPaket(p.ustanovshik, &paket, &error))
        return neudacha(error);
    QFile iz(p.ustanovshik);
    if (!iz.open(QIODevice::ReadOnly))
        return neudacha(QStringLiteral("Не удаётся прочитать установщик: %1").arg(iz.errorString()));
    if (!SozdatPapki(ss, otkat, &error))
        return neudacha(error);

    const uint64_t vsego = paket.vsegoBlokov();
    uint64_t sdelano = 0;
    // -1 matches no percentage from 0 up, so the first call reports even 0; later calls report
    // only a changed value.
    int procent = -1;
    auto GaugeObnov = [&](uint64_t n) {
        sdelano += n;
        const int v = ProcentBlokov(sdelano, vsego);
        if (v != procent && gauge)
            gauge(v);
        procent = v;
    };
    GaugeObnov(0);

    // Two passes: all slots are written and verified before the first target is replaced, so
    // damage in the last slot still leaves an existing installation as it was.
    std::vector<Zapisannyi> zapisannye;
    for (int i = 0; i < kKolSlotov; ++i) {
        const QString cel = ss + QLatin1Char('/') + paket.sloty[size_t(i)].imya;
        // The user's register and settings stay as they are.
        if (kSloty[i].sohranyat && (QFileInfo::exists(cel) || QFileInfo(cel).isSymLink())) {
            // Skipped blocks are counted too, otherwise the gauge would fall behind.
            GaugeObnov(paket.sloty[size_t(i)].kolBlokov);
            continue;
        }
        Zapisannyi z;
        if (!KopirovatSlot(iz, paket, i, ss, otkat, &z, [&] { GaugeObnov(1); }, &error))
            return neudacha(error);
        zapisannye.push_back(z);
    }
    for (const Zapisannyi &z : zapisannye)
        if (!Postavit(z, otkat, &error))
            return neudacha(error);

    if (!SozdatYarlyki(ss, p.Papka_Pusk, p.Pusk_flag, p.Yarlyk_flag, &otkat.yarlyki, &error))
        return neudacha(error);
    if (!UninstalPap(ss, p.Papka_Pusk))
        return neudacha(QStringLiteral("Не удалось записать сведения для удаления программы в %1.")
                            .arg(platform::keyStorePath()));
    // Must follow the last step that can fail: once the old copies are deleted, the previous files
    // cannot be restored.
    otkat.zabyt();
    GaugeObnov(vsego);
    itog.ok = true;
    itog.MP = ss + QLatin1Char('/') + kFailProgrammy;
    return itog;
}

// Writes the number as four little-endian bytes, so 1 becomes 01 00 00 00. QSaveFile replaces the
// old file only on commit(), which is not reached after a short write.
bool ZapisatYazik(const QString &papka, int yazyk)
{
    QSaveFile f(Kosaya(papka) + kFailYazyka);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    char b[4];
    qToLittleEndian(quint32(yazyk), b);
    return f.write(b, 4) == 4 && f.commit();
}

} // namespace setup
