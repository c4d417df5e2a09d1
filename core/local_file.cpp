/*
 * Packs records into a byte buffer and back, and moves such buffers to and from compressed files
 * on disk. Writer and Reader mirror each other field by field, so the order of calls must match on
 * both sides. ReadLocalFile vets a file step by step before unpacking it and reports the outcome
 * as a ReadResult. Saving goes through ZapisPotokom, which writes a temporary file beside the
 * target and renames it over the target at the end; its errors are gathered and come out in
 * zakonchit. Temporary files left by an interrupted save are removed by UdalitOstatkiSohraneniya.
 */
#include "core/local_file.h"

#include "core/local_file_guard.h"
#include "core/lzss.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace localfile {

// A negative limit means no limit. If the cut would fall inside a surrogate pair the first half
// goes too: with limit 5 and a high surrogate in fifth place, 4 units remain.
QString ObrezTekst(const QString &s, int limit)
{
    if (limit < 0 || s.size() <= limit)
        return s;
    int n = limit;
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

// Layout: byte 5, one length byte, then the tag, as Reader::versiya expects it. The length has a
// single byte, so a tag must not exceed 255 bytes. In the Obrezka mode this and the other write
// methods add nothing.
void Writer::versiya(const QByteArray &tag)
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    b_.append(char(5));
    b_.append(char(uint8_t(tag.size())));
    b_.append(tag);
}

void Writer::u8(uint8_t v)
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    b_.append(char(v));
}

void Writer::i32(int32_t v)
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    // Bytes are taken by shifting, lowest first, so the result does not depend on the machine's
    // byte order.
    const uint32_t u = uint32_t(v);
    const char bytes[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    b_.append(bytes, 4);
}

void Writer::f64(double v)
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    uint64_t u;
    // Copies the bit pattern and not the value, so every double comes back exactly.
    std::memcpy(&u, &v, 8);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(u >> (8 * i));
    b_.append(bytes, 8);
}

// The mode decides what happens to the caller's string. Kopiya writes a shortened copy and leaves
// value alone, Obrezka shortens value and writes nothing, Obychnyi does both, so memory and buffer
// agree afterwards.
void Writer::text(QString &value, int limit)
{
    if (rezhim_ == Rezhim::Kopiya) {
        textCopy(value, limit);
        return;
    }
    if (value.size() > limit)
        value = ObrezTekst(value, limit);
    if (rezhim_ == Rezhim::Obychnyi)
        textWhole(value);
}

void Writer::textCopy(const QString &value, int limit)
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    textWhole(ObrezTekst(value, limit));
}

void Writer::textWhole(const QString &value)
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    // 4 bytes a character; a value too long for the 16-bit count is cut to fit.
    const QString v = ObrezTekst(value, 16383);
    // The 16-bit count is in bytes, four per unit: 16383 units make 65532, while 16384 would make
    // 65536 and wrap to 0.
    const int n = int(v.size()) * 4;
    b_.append(char(n & 0xFF));
    b_.append(char((n >> 8) & 0xFF));
    if (n == 0)
        return;
    const qsizetype start = b_.size();
    // The whole field is zeroed first and the units fill its first half. "AB" gives a count of 8,
    // then 41 00 42 00 in hex and four zero bytes; Reader::text stops at the first zero unit.
    b_.resize(start + n, '\0');
    char *p = b_.data() + start;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const ushort u = v.at(i).unicode();
        p[2 * i] = char(u & 0xFF);
        p[2 * i + 1] = char(u >> 8);
    }
}

// Overwrites four bytes that are already in the buffer, for a value known only after later data
// was written. A position that does not leave room for all four is ignored.
void Writer::zamenitI32(qsizetype pos, int32_t v)
{
    if (pos < 0 || pos + 4 > b_.size())
        return;
    const uint32_t u = uint32_t(v);
    char *p = b_.data() + pos;
    for (int i = 0; i < 4; ++i)
        p[i] = char(u >> (8 * i));
}

void Writer::zeros(int n)
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    b_.append(QByteArray(n, '\0'));
}

void Writer::konec()
{
    if (rezhim_ == Rezhim::Obrezka)
        return;
    b_.append(char(5));
}

// Every read passes through here. Once a read fails, ok_ stays false and later reads give zero or
// empty values, so a caller may read a whole record and test once. The length is compared with
// what is left, not added to pos_, so a huge n cannot overflow.
bool Reader::take(qsizetype n, const char **p)
{
    if (!ok_ || n < 0 || n > b_.size() - pos_) {
        ok_ = false;
        return false;
    }
    *p = b_.constData() + pos_;
    pos_ += n;
    return true;
}

QByteArray Reader::versiya()
{
    const char *p;
    // A first byte other than 5 also gives an empty tag, but it leaves ok_ true and that byte
    // consumed.
    if (u8() != 5 || !ok_)
        return QByteArray();
    const uint8_t len = u8();
    if (!take(len, &p))
        return QByteArray();
    return QByteArray(p, len);
}

uint8_t Reader::u8()
{
    const char *p;
    return take(1, &p) ? uint8_t(*p) : 0;
}

int32_t Reader::i32()
{
    const char *p;
    if (!take(4, &p))
        return 0;
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    return int32_t(uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24));
}

double Reader::f64()
{
    const char *p;
    if (!take(8, &p))
        return 0;
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    uint64_t v = 0;
    // Goes from the highest byte down, so the lowest one ends up in the low bits, as Writer::f64
    // stored it.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | u[i];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

QString Reader::text()
{
    const char *p;
    if (!take(2, &p))
        return QString();
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    const int n = u[0] | (u[1] << 8);
    if (n == 0)
        return QString();
    // The whole field is consumed even if the text ends early, so the next read starts at the
    // right place.
    if (!take(n, &p))
        return QString();
    u = reinterpret_cast<const uint8_t *>(p);
    // Up to the first zero unit; the text is built at its exact size in one go (a large
    // register holds hundreds of thousands of them).
    qsizetype len = 0;
    // The bound needs both bytes of a unit, so an odd byte at the end of a field is ignored.
    while (2 * len + 1 < n && (u[2 * len] | u[2 * len + 1]) != 0)
        ++len;
    QString r(len, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(r.data());
    for (qsizetype i = 0; i < len; ++i)
        d[i] = char16_t(u[2 * i] | (u[2 * i + 1] << 8));
    return r;
}

// The pointer is not used; the call moves the position and records a skip past the end in ok_.
void Reader::skip(qsizetype n)
{
    const char *p;
    take(n, &p);
}

qint64 MaxRazmerFaila()
{
    // Tied to the decoder's own limit, so the bound on the packed file and the bound on its
    // contents move together.
    return qint64(lzss::kMaxRazmer);
}

QString TekstPrichiny(ReadResult r, const QString &sistemnaya)
{
    switch (r) {
    case ReadResult::Ok:
        return QString();
    case ReadResult::Missing:
        return QStringLiteral("файла нет");
    case ReadResult::TooShort:
        return QStringLiteral("файл короче %1 байт").arg(kMinRazmerFaila);
    case ReadResult::TooLarge:
        // The shift by 20 turns bytes into whole megabytes.
        return QStringLiteral("файл слишком велик: программа не пишет файлов больше %1 МБ")
            .arg(MaxRazmerFaila() >> 20);
    case ReadResult::Unreadable:
        return sistemnaya.isEmpty() ? QStringLiteral("файл не читается")
                                    : QStringLiteral("файл не читается (%1)").arg(sistemnaya);
    case ReadResult::NoMemory:
        return QStringLiteral("не хватило памяти, чтобы прочитать файл");
    case ReadResult::BadHeader:
        return QStringLiteral("файл повреждён: это не сжатый файл программы");
    case ReadResult::BadStream:
        return QStringLiteral("файл повреждён: сжатые данные испорчены или обрываются");
    }
    return QString();
}

namespace {

QString OshibkaSistemy(int err)
{
    // strerror_r: the writer of the start-up backup runs on a thread of its own.
    char buf[256];
    // This form of strerror_r returns the address of the text, which need not be buf, so the
    // result is used and not the buffer.
    return QString::fromLocal8Bit(::strerror_r(err, buf, sizeof buf));
}

// The first bytes say "LZSS" and a size beyond what the decoder takes.
bool SlishkomBolshoiRazmer(const QByteArray &stream)
{
    // The length test comes first, since the size field is read from bytes 4 to 7.
    if (stream.size() < lzss::kZagolovok || !stream.startsWith("LZSS"))
        return false;
    const auto *s = reinterpret_cast<const uint8_t *>(stream.constData());
    // The size is stored highest byte first: 00 10 00 00 means 1048576.
    const uint32_t st = (uint32_t(s[4]) << 24) | (uint32_t(s[5]) << 16) | (uint32_t(s[6]) << 8) | s[7];
    return st > lzss::kMaxRazmer;
}

// The most bytes the stream's tokens could ever produce: a stated size beyond it cannot
// be true, and is refused before the decoder allocates it.
bool RazmerVozmozhen(const QByteArray &stream)
{
    // Relies on the caller having passed the stream through ZagolovokVeren first, as bytes 4 to 9
    // are read here without a length test.
    const auto *s = reinterpret_cast<const uint8_t *>(stream.constData());
    const uint64_t st = (uint64_t(s[4]) << 24) | (uint64_t(s[5]) << 16) | (uint64_t(s[6]) << 8) | s[7];
    const int w = s[8], l = s[9];
    const uint64_t m = uint64_t(lzss::MinSovpad(w, l));
    const uint64_t bitov = uint64_t(stream.size() - lzss::kZagolovok) * 8;
    // Divides by the shortest token possible, one flag bit plus either w + l bits or 8, and adds
    // one to stay on the generous side. With w 12 and l 4 that is 9 bits, so 90 bytes after the
    // header give 720 / 9 + 1 = 81 tokens.
    const uint64_t tokenov = bitov / uint64_t(std::min(1 + w + l, 9)) + 1;
    // The longest copy one token can ask for, at least 1 to cover a plain byte. With l 4 and m 2
    // it is 17, so 81 tokens could give at most 1377 bytes.
    const uint64_t naToken = std::max<uint64_t>((uint64_t(1) << l) - 1 + m, 1);
    return st <= tokenov * naToken;
}

// Reads the whole (size-checked) file through its descriptor.
ReadResult ChitatVse(const QByteArray &imya, QByteArray *stream, QString *sistemnaya)
{
    // O_NONBLOCK keeps the open from waiting if the name has become a pipe, and O_NOCTTY keeps a
    // terminal from being adopted.
    const int fd = ::open(imya.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *sistemnaya = OshibkaSistemy(errno);
        return ReadResult::Unreadable;
    }
    struct stat st;
    ReadResult r = ReadResult::Ok;
    // The caller has tested the path already, but the name may point to another file by now; these
    // tests are on the file actually opened.
    if (::fstat(fd, &st) != 0) {
        *sistemnaya = OshibkaSistemy(errno);
        r = ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        *sistemnaya = QStringLiteral("это не обычный файл");
        r = ReadResult::Unreadable;
    } else if (st.st_size < kMinRazmerFaila) {
        r = ReadResult::TooShort;
    } else if (st.st_size > MaxRazmerFaila()) {
        r = ReadResult::TooLarge;
    } else {
        stream->resize(qsizetype(st.st_size));
        qsizetype got = 0;
        // read may return less than asked for, so the loop goes on until the size is reached, the
        // file ends or an error comes. A call interrupted by a signal is repeated.
        while (got < stream->size()) {
            const ssize_t n = ::read(fd, stream->data() + got, size_t(stream->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *sistemnaya = OshibkaSistemy(errno);
                r = ReadResult::Unreadable;
                break;
            }
            if (n == 0)
                break;      // the file grew shorter meanwhile: what is there is checked
            got += n;
        }
        stream->truncate(got);
    }
    ::close(fd);
    return r;
}

} // namespace

// On any result but Ok the blob is empty. The path is tested before it is opened, then the stream
// is judged from the cheapest check to the full decode, so bad input is turned away before large
// memory is taken.
ReadResult ReadLocalFile(const QString &path, QByteArray *blob, QString *prichina)
{
    blob->clear();
    QString sistemnaya;
    ReadResult r = ReadResult::Ok;
    const QByteArray imya = QFile::encodeName(path);
    struct stat st;
    if (::stat(imya.constData(), &st) != 0) {
        // Only a name that does not exist counts as Missing, and it returns without writing to
        // prichina; a folder that may not be entered, for one, is Unreadable.
        if (errno == ENOENT)
            return ReadResult::Missing;
        sistemnaya = OshibkaSistemy(errno);
        r = ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        sistemnaya = QStringLiteral("это не обычный файл");
        r = ReadResult::Unreadable;
    } else if (st.st_size < kMinRazmerFaila) {
        r = ReadResult::TooShort;
    } else if (st.st_size > MaxRazmerFaila()) {
        r = ReadResult::TooLarge;     // never read: a sane limit before any allocation
    } else {
        try {
            QByteArray stream;
            r = ChitatVse(imya, &stream, &sistemnaya);
            // The order matters: the size test needs a complete header, and RazmerVozmozhen needs
            // an accepted one. The minimum is tested again because the file may have shrunk while
            // being read.
            if (r == ReadResult::Ok && stream.size() < kMinRazmerFaila)
                r = ReadResult::TooShort;
            else if (r == ReadResult::Ok && SlishkomBolshoiRazmer(stream))
                r = ReadResult::TooLarge;
            else if (r == ReadResult::Ok && !lzss::ZagolovokVeren(stream))
                r = ReadResult::BadHeader;
            else if (r == ReadResult::Ok && !RazmerVozmozhen(stream))
                r = ReadResult::BadStream;
            else if (r == ReadResult::Ok && HS_LZSS_Uncompress().Uncompress(stream, *blob) != 0)
                r = ReadResult::BadStream;
        } catch (const std::bad_alloc &) {
            r = ReadResult::NoMemory;
        }
    }
    if (r != ReadResult::Ok) {
        // A decoder that failed midway may have left part of the data; it is dropped and its
        // memory given back.
        blob->clear();
        blob->squeeze();
        if (prichina)
            *prichina = TekstPrichiny(r, sistemnaya);
    }
    return r;
}

// The data is compressed in memory before the disk is touched, so a failure up to that point
// leaves the old file as it was.
bool WriteLocalFile(const QString &path, const QByteArray &blob, QString *prichina)
{
    auto neUdalos = [prichina](const QString &t) {
        if (prichina)
            *prichina = t;
        return false;
    };
    QString zapret;
    // A file that could not be read in full must not be overwritten by the incomplete data now in
    // memory.
    if (ZapisZapreshena(path, &zapret))
        return neUdalos(QStringLiteral("файл не был прочитан полностью (%1) и оставлен как есть").arg(zapret));
    QByteArray stream;
    try {
        if (HS_LZSS_Compress().Compress(blob, stream, kUroven) != 0)
            return neUdalos(QStringLiteral("данные не удалось сжать"));
    } catch (const std::bad_alloc &) {
        return neUdalos(QStringLiteral("не хватило памяти"));
    }
    return ZapisatPotok(path, stream, prichina);
}

ZapisPotokom::ZapisPotokom(const QString &path)
{
    // Written by hand rather than through QSaveFile: a short write (disk full, a size
    // limit) must fail the save, and every result is checked here.
    const QFileInfo fi(path);
    // Absolute paths, so a later change of the current directory does not redirect the rename.
    target_ = QFile::encodeName(fi.absoluteFilePath());
    dir_ = QFile::encodeName(fi.absolutePath());
    // The temporary file sits in the target's own folder, because rename cannot cross file
    // systems. The leading dot and six-character ending are what UdalitOstatkiSohraneniya looks
    // for.
    tmp_ = dir_ + "/." + QFile::encodeName(fi.fileName()) + ".XXXXXX";
    // mkstemp replaces the X characters in tmp_ itself, so tmp_ holds the real name afterwards.
    fd_ = ::mkstemp(tmp_.data());
    if (fd_ < 0) {
        // A constructor returns nothing, so the reason is kept for zakonchit; pisat and zamenit do
        // nothing meanwhile.
        oshibkaSozdaniya_ =
            QStringLiteral("нельзя создать файл в папке %1 (%2)").arg(fi.absolutePath(), OshibkaSistemy(errno));
        return;
    }
    // Held until the file is in place, so that the next start's clean-up of leftovers
    // never takes a file that a running save is writing.
    ::flock(fd_, LOCK_EX);
    // The old file's mode, but never one that shuts its owner out.
    struct stat st;
    ::fchmod(fd_, ::stat(target_.constData(), &st) == 0 ? ((st.st_mode & 07777) | S_IRUSR | S_IWUSR) : 0644);
}

ZapisPotokom::~ZapisPotokom()
{
    // Still open means that zakonchit was not reached, so the unfinished file is removed and the
    // target stays untouched.
    if (fd_ >= 0) {
        ::unlink(tmp_.constData());
        ::close(fd_);
    }
}

// Writes everything or records the first error in err_, after which further calls do nothing.
// There is no result to check here; zakonchit reports it.
void ZapisPotokom::pisat(const char *p, qsizetype left)
{
    while (fd_ >= 0 && err_ == 0 && left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is counted as a full disk; looping
            // on would never end.
            err_ = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        left -= n;
    }
}

void ZapisPotokom::zamenit(qint64 pos, const QByteArray &bytes)
{
    if (fd_ < 0 || err_ != 0)
        return;
    // pwrite leaves the write position alone, so a following pisat carries on at the end. A
    // partial write counts as an error.
    const ssize_t n = ::pwrite(fd_, bytes.constData(), size_t(bytes.size()), off_t(pos));
    if (n != ssize_t(bytes.size()))
        err_ = n < 0 ? errno : ENOSPC;
}

// The order is what protects the old file: data is forced to disk, then renamed over the target,
// then the folder is synced. Renaming first could leave the name on incomplete data after a power
// failure.
bool ZapisPotokom::zakonchit(QString *prichina)
{
    auto neUdalos = [prichina](const QString &t) {
        if (prichina)
            *prichina = t;
        return false;
    };
    if (fd_ < 0)
        return neUdalos(oshibkaSozdaniya_);
    int err = err_;
    if (err == 0 && ::fsync(fd_) != 0)
        err = errno;
    // Remembers whether the data itself got through, so that the message can tell a failed write
    // from a failed replacement.
    const bool zapisano = err == 0;
    if (zapisano && ::rename(tmp_.constData(), target_.constData()) != 0)
        err = errno;
    // Closing after the rename holds the lock until the file has its final name.
    if (::close(fd_) != 0 && err == 0)
        err = errno;
    // Tells the destructor that nothing is left to clean up.
    fd_ = -1;
    if (err != 0) {
        ::unlink(tmp_.constData());
        return neUdalos(zapisano ? QStringLiteral("нельзя заменить файл (%1)").arg(OshibkaSistemy(err))
                                 : QStringLiteral("ошибка записи (%1)").arg(OshibkaSistemy(err)));
    }
    // Makes the rename itself last through a power failure. It is a best effort: the file is
    // already in place, so a failure here is not reported.
    const int dfd = ::open(dir_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool ZapisatPotok(const QString &path, const QByteArray &stream, QString *prichina)
{
    ZapisPotokom z(path);
    // The result is not tested in between, as a failed creation or write is remembered and
    // returned by zakonchit.
    z.pisat(stream);
    return z.zakonchit(prichina);
}

int UdalitOstatkiSohraneniya(const QString &papka)
{
    static const char *const kImena[] = {"nastr.ini", "nastr.res", "danie.vn2", "danie.res", "istoriy.ini", "istoriy.res"};
    // An empty name would make QDir search the current directory.
    if (papka.isEmpty())
        return 0;
    QStringList maski;
    // Six single-character wildcards match the ending made by mkstemp, so the real files and other
    // dot files are not listed.
    for (const char *imya : kImena)
        maski << QStringLiteral(".%1.??????").arg(QLatin1String(imya));
    const QDir d(papka);
    int udaleno = 0;
    // Hidden is needed because the names begin with a dot.
    for (const QString &n : d.entryList(maski, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const QByteArray put = QFile::encodeName(d.filePath(n));
        // O_NOFOLLOW repeats the exclusion of links at the moment of opening, in case the entry
        // changed after the listing.
        const int fd = ::open(put.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st;
        // A save in progress holds its lock: its file is not a leftover.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::unlink(put.constData()) == 0)
            ++udaleno;
        ::close(fd);
    }
    return udaleno;
}

} // namespace localfile
