/*
 * Packs the shipped files behind a program image and finds them again from the file's end.
 * UpakovatUstanovshik writes forward: image, padding, slots, then a table and footer built through
 * the dobavit functions. ChitatPaket goes the other way, footer first and then the table, reading
 * both through Chtenie, so writer and reader must agree on the order and width of each field. Hesh
 * runs over the slot bytes during packing; reading takes the stored hashes into Paket without
 * comparing them with the slots. The Paket methods turn the checked table into offsets and block
 * counts.
 */
#include "installer/payload.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <sodium.h>

#include <limits>

namespace setup {

namespace {

constexpr char kMetka[8] = {'V', 'S', 'T', 'L', 'N', 'P', 'K', '1'};
// Bounds the table size taken from the footer before that many bytes are read. The nine slots need
// 596 bytes: 4 for the count, 54 of fixed fields for each slot and 106 for the names.
constexpr uint32_t kMaxTablica = 64 * 1024;

void dobavitU16(QByteArray &b, uint16_t v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}
void dobavitU32(QByteArray &b, uint32_t v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}
void dobavitU64(QByteArray &b, uint64_t v)
{
    char x[8];
    qToLittleEndian(v, x);
    b.append(x, 8);
}

// Reads little-endian numbers from a byte array; any read past the end fails the reader.
class Chtenie {
public:
    explicit Chtenie(const QByteArray &b) : b_(b) {}
    bool ok() const { return ok_; }
    bool konets() const { return pos_ == b_.size(); }
    // A failed read returns 0 and the failure sticks, so a caller may read a run of fields and ask
    // ok() once before using them.
    template <class T> T chislo()
    {
        if (!ok_ || b_.size() - pos_ < qsizetype(sizeof(T))) {
            ok_ = false;
            return 0;
        }
        const T v = qFromLittleEndian<T>(b_.constData() + pos_);
        pos_ += sizeof(T);
        return v;
    }
    QByteArray bayty(qsizetype n)
    {
        // Compares with the bytes left instead of adding n to pos_, which could overflow; mid
        // alone would quietly return a shorter array.
        if (!ok_ || n < 0 || b_.size() - pos_ < n) {
            ok_ = false;
            return {};
        }
        const QByteArray r = b_.mid(pos_, n);
        pos_ += n;
        return r;
    }
private:
    // A reference, not a copy: the array must outlive the reader.
    const QByteArray &b_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// Rounds up, so 16385 bytes in blocks of 16384 make 2 and an empty file makes 0; blok must not be
// 0.
uint64_t bloki(uint64_t razmer, uint32_t blok) { return (razmer + blok - 1) / blok; }

} // namespace

Hesh::Hesh()
{
    static_assert(sizeof(crypto_generichash_state) <= sizeof(state_));
    (void)sodium_init();
    crypto_generichash_init(reinterpret_cast<crypto_generichash_state *>(state_), nullptr, 0, kRazmerHesha);
}

void Hesh::dobavit(const char *data, qsizetype n)
{
    crypto_generichash_update(reinterpret_cast<crypto_generichash_state *>(state_),
                              reinterpret_cast<const unsigned char *>(data), size_t(n));
}

// Ends the hash: libsodium allows no further update after final, so each slot needs a Hesh of its
// own.
QByteArray Hesh::itog()
{
    QByteArray h(kRazmerHesha, Qt::Uninitialized);
    crypto_generichash_final(reinterpret_cast<crypto_generichash_state *>(state_),
                             reinterpret_cast<unsigned char *>(h.data()), kRazmerHesha);
    return h;
}

uint64_t Paket::vsegoBlokov() const
{
    uint64_t n = 0;
    for (const Slot &s : sloty)
        n += s.kolBlokov;
    return n;
}

// slot counts from 0. With nachalo 1024 and sizes 100 and 50, slot 1 starts at 1124; an index past
// the last gives the end of the slots, 1174.
uint64_t Paket::smeshchenie(int slot) const
{
    uint64_t p = nachalo;
    for (int i = 0; i < slot && i < int(sloty.size()); ++i)
        p += sloty[size_t(i)].razmer;
    return p;
}

int ProcentBlokov(uint64_t sdelano, uint64_t vsego)
{
    // Also keeps a zero total out of the division. Rounding down holds 999 of 1000 at 99, so 100
    // means that all blocks are done.
    if (vsego == 0 || sdelano >= vsego)
        return 100;
    // sdelano < vsego, so the product fits unless there are over 2^57 blocks.
    return int(sdelano * 100 / vsego);
}

bool ChitatPaket(const QString &path, Paket *out, QString *error)
{
    auto povrezhden = [&](const QString &why) {
        *error = QStringLiteral("Установщик повреждён или неполон (%1).").arg(why);
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Не удаётся прочитать установщик %1: %2").arg(path, f.errorString());
        return false;
    }
    const qint64 razmerFaila = f.size();
    if (razmerFaila < kRazmerKontsovki || !f.seek(razmerFaila - kRazmerKontsovki))
        return povrezhden(QStringLiteral("нет оглавления"));
    const QByteArray konc = f.read(kRazmerKontsovki);
    if (konc.size() != kRazmerKontsovki || !konc.startsWith(QByteArray(kMetka, 8)))
        return povrezhden(QStringLiteral("нет оглавления"));
    Chtenie k(konc);
    k.bayty(8);
    const uint64_t nachalo = k.chislo<uint64_t>();
    const uint64_t vsego = k.chislo<uint64_t>();
    const uint32_t razmerTabl = k.chislo<uint32_t>();
    const uint64_t ostatok = uint64_t(razmerFaila) - kRazmerKontsovki;
    // Each test guards the next subtraction against unsigned wrap. The three parts must fill the
    // file exactly: with 10000 bytes before the footer, nachalo 1024 and vsego 8000, the table
    // must be 976 bytes.
    if (razmerTabl < 4 || razmerTabl > kMaxTablica || nachalo % kVyravnivanie != 0 || nachalo > ostatok ||
        vsego > ostatok - nachalo || razmerTabl != ostatok - nachalo - vsego)
        return povrezhden(QStringLiteral("оглавление не сходится с размером файла"));

    if (!f.seek(qint64(nachalo + vsego)))
        return povrezhden(QStringLiteral("нет оглавления"));
    const QByteArray tabl = f.read(razmerTabl);
    if (tabl.size() != qsizetype(razmerTabl))
        return povrezhden(QStringLiteral("оглавление не читается"));
    Chtenie t(tabl);
    const uint32_t n = t.chislo<uint32_t>();
    if (!t.ok() || n != uint32_t(kKolSlotov))
        return povrezhden(QStringLiteral("не то число файлов"));
    Paket p;
    p.fail = path;
    p.nachalo = nachalo;
    uint64_t summa = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Slot s;
        const uint16_t dlina = t.chislo<uint16_t>();
        s.imya = QString::fromUtf8(t.bayty(dlina));
        s.razmer = t.chislo<uint64_t>();
        s.razmerBloka = t.chislo<uint32_t>();
        s.kolBlokov = t.chislo<uint64_t>();
        s.hesh = t.bayty(kRazmerHesha);
        if (!t.ok())
            return povrezhden(QStringLiteral("оглавление обрывается"));
        if (s.imya != QLatin1String(kSloty[i].imya))
            return povrezhden(QStringLiteral("файл %1 не на своём месте").arg(i + 1));
        // summa never exceeds vsego, so the difference cannot wrap, and a zero block size is
        // refused before bloki divides by it.
        if (s.razmerBloka == 0 || s.razmerBloka > (1u << 24) || s.razmer > vsego - summa ||
            s.kolBlokov != bloki(s.razmer, s.razmerBloka))
            return povrezhden(QStringLiteral("размеры файла %1").arg(s.imya));
        summa += s.razmer;
        p.sloty.push_back(std::move(s));
    }
    if (!t.konets() || summa != vsego)
        return povrezhden(QStringLiteral("размеры файлов не сходятся"));
    *out = std::move(p);
    return true;
}

bool UpakovatUstanovshik(const QString &obraz, const QString &papka, const QString &out, QString *error)
{
    QFile img(obraz);
    if (!img.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(obraz, img.errorString());
        return false;
    }
    QSaveFile o(out);
    if (!o.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(out, o.errorString());
        return false;
    }
    const QByteArray image = img.readAll();
    if (image.size() != img.size()) {
        *error = QStringLiteral("cannot read %1 whole").arg(obraz);
        return false;
    }
    bool ok = o.write(image) == image.size();
    // The outer remainder turns a full 512 into 0: an image of 1000 bytes gets 24 zeros, one of
    // 1024 gets none.
    const qsizetype pad = (kVyravnivanie - image.size() % kVyravnivanie) % kVyravnivanie;
    ok = ok && o.write(QByteArray(pad, '\0')) == pad;
    const uint64_t nachalo = uint64_t(image.size() + pad);

    QByteArray tabl;
    dobavitU32(tabl, uint32_t(kKolSlotov));
    uint64_t vsego = 0;
    for (const OpisanieSlota &d : kSloty) {
        const QString imya = QLatin1String(d.imya);
        QFile f(papka + QLatin1Char('/') + imya);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString());
            return false;
        }
        Hesh h;
        uint64_t razmer = 0;
        for (;;) {
            const QByteArray blok = f.read(1 << 20);
            // Empty means the end or a read error; the size comparison after the loop tells them
            // apart.
            if (blok.isEmpty())
                break;
            h.dobavit(blok.constData(), blok.size());
            ok = ok && o.write(blok) == blok.size();
            razmer += uint64_t(blok.size());
        }
        if (razmer != uint64_t(f.size())) {
            *error = QStringLiteral("cannot read %1 whole").arg(f.fileName());
            return false;
        }
        const QByteArray imyaUtf8 = imya.toUtf8();
        dobavitU16(tabl, uint16_t(imyaUtf8.size()));
        tabl += imyaUtf8;
        dobavitU64(tabl, razmer);
        dobavitU32(tabl, kRazmerBloka);
        dobavitU64(tabl, bloki(razmer, kRazmerBloka));
        tabl += h.itog();
        vsego += razmer;
    }
    QByteArray konc(kMetka, 8);
    dobavitU64(konc, nachalo);
    dobavitU64(konc, vsego);
    dobavitU32(konc, uint32_t(tabl.size()));
    // Fills the footer up to 32 bytes (8 + 8 + 8 + 4 + 4); ChitatPaket does not look at this
    // field.
    dobavitU32(konc, 0);
    ok = ok && o.write(tabl) == tabl.size() && o.write(konc) == konc.size();
    // Write failures gather in ok until here. QSaveFile replaces the target on commit, so an
    // earlier return leaves a former file as it was.
    if (!ok || !o.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(out, o.errorString());
        return false;
    }
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther);
    return true;
}

} // namespace setup
