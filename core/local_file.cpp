#include "core/local_file.h"

#include "core/lzss.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace localfile {

QString ObrezTekst(const QString &s, int limit)
{
    if (limit < 0 || s.size() <= limit)
        return s;
    int n = limit;
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

void Writer::versiya(const QByteArray &tag)
{
    b_.append(char(5));
    b_.append(char(uint8_t(tag.size())));
    b_.append(tag);
}

void Writer::u8(uint8_t v)
{
    b_.append(char(v));
}

void Writer::i32(int32_t v)
{
    const uint32_t u = uint32_t(v);
    const char bytes[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    b_.append(bytes, 4);
}

void Writer::f64(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(u >> (8 * i));
    b_.append(bytes, 8);
}

void Writer::text(QString &value, int limit)
{
    value = ObrezTekst(value, limit);
    textWhole(value);
}

void Writer::textCopy(const QString &value, int limit)
{
    textWhole(ObrezTekst(value, limit));
}

void Writer::textWhole(const QString &value)
{
    // 4 bytes a character; a value too long for the 16-bit count is cut to fit.
    const QString v = ObrezTekst(value, 16383);
    const int n = int(v.size()) * 4;
    b_.append(char(n & 0xFF));
    b_.append(char((n >> 8) & 0xFF));
    if (n == 0)
        return;
    const qsizetype start = b_.size();
    b_.append(QByteArray(n, '\0'));
    char *p = b_.data() + start;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const ushort u = v.at(i).unicode();
        p[2 * i] = char(u & 0xFF);
        p[2 * i + 1] = char(u >> 8);
    }
}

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
    b_.append(QByteArray(n, '\0'));
}

void Writer::konec()
{
    b_.append(char(5));
}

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
    if (!take(n, &p))
        return QString();
    u = reinterpret_cast<const uint8_t *>(p);
    // Up to the first zero unit; the text is built at its exact size in one go (a large
    // register holds hundreds of thousands of them).
    qsizetype len = 0;
    while (2 * len + 1 < n && (u[2 * len] | u[2 * len + 1]) != 0)
        ++len;
    QString r(len, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(r.data());
    for (qsizetype i = 0; i < len; ++i)
        d[i] = char16_t(u[2 * i] | (u[2 * i + 1] << 8));
    return r;
}

void Reader::skip(qsizetype n)
{
    const char *p;
    take(n, &p);
}

ReadResult ReadLocalFile(const QString &path, QByteArray *blob)
{
    blob->clear();
    const QFileInfo fi(path);
    if (!fi.exists())
        return ReadResult::Missing;
    if (!fi.isFile())
        return ReadResult::Unreadable;
    if (fi.size() < kMinRazmerFaila)
        return ReadResult::TooShort;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    // The stated size is capped by the decoder; the file itself is read whole.
    const QByteArray stream = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return ReadResult::Unreadable;
    if (stream.size() < kMinRazmerFaila)
        return ReadResult::TooShort;
    if (!lzss::ZagolovokVeren(stream))
        return ReadResult::BadHeader;
    if (HS_LZSS_Uncompress().Uncompress(stream, *blob) != 0) {
        blob->clear();
        return ReadResult::BadStream;
    }
    return ReadResult::Ok;
}

bool WriteLocalFile(const QString &path, const QByteArray &blob)
{
    QByteArray stream;
    if (HS_LZSS_Compress().Compress(blob, stream, kUroven) != 0)
        return false;
    // Written by hand rather than through QSaveFile: a short write (disk full, a size
    // limit) must fail the save, and every result is checked here.
    const QFileInfo fi(path);
    const QByteArray target = QFile::encodeName(fi.absoluteFilePath());
    const QByteArray dir = QFile::encodeName(fi.absolutePath());
    QByteArray tmp = dir + "/." + QFile::encodeName(fi.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    struct stat st;
    ::fchmod(fd, ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const char *p = stream.constData();
    qsizetype left = stream.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(tmp.constData());
        return false;
    }
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace localfile
