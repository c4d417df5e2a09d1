#pragma once
// The envelope of the local files (nastr.ini, danie.vn2, istoriy.ini): one LZSS stream,
// level 4, whose content is a flat run of fields: u8, i32 and f64 little-endian, and texts
// stored as a 16-bit byte count (4 x the characters), UTF-16LE, a zero unit and filler.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace localfile {

inline constexpr char kVersiya[] = "2.3n";
inline constexpr int kMinRazmerFaila = 50;     // shorter files are never decoded
inline constexpr int kUroven = 4;

// The text cut to its limit; a surrogate pair is never split.
QString ObrezTekst(const QString &s, int limit);

class Writer {
public:
    // Obychnyi stores and cuts the variables it is given; Obrezka only cuts them and
    // stores nothing (the cuts a build would make, without the build); Kopiya stores cut
    // copies and leaves every variable alone (a build from records another thread owns).
    enum class Rezhim { Obychnyi, Obrezka, Kopiya };
    Writer() = default;
    explicit Writer(Rezhim r) : rezhim_(r) {}

    // The version tag: byte 5, then the length-prefixed 8-bit string.
    void versiya(const QByteArray &tag = kVersiya);
    void u8(uint8_t v);
    void i32(int32_t v);
    void f64(double v);
    // Cuts the variable itself to the limit, then stores it (see Rezhim).
    void text(QString &value, int limit);
    // Stores a copy cut to the limit.
    void textCopy(const QString &value, int limit);
    // Stores the text whole (protected values, whose limit applies before protection).
    void textWhole(const QString &value);
    void zeros(int n);
    // The trailing byte 5.
    void konec();
    const QByteArray &blob() const { return b_; }
    // Hands the blob over, leaving the writer empty.
    QByteArray zabrat() { return std::move(b_); }
    qsizetype pos() const { return b_.size(); }
    // Overwrites an i32 written earlier at pos (a count known only at the end).
    void zamenitI32(qsizetype pos, int32_t v);
    void reserve(qsizetype n) { b_.reserve(n); }

private:
    QByteArray b_;
    Rezhim rezhim_ = Rezhim::Obychnyi;
};

// Every read is checked: past the end, or a text whose bytes run out, the reader fails,
// stays failed and gives zeros and empty texts from then on.
class Reader {
public:
    explicit Reader(const QByteArray &blob) : b_(blob) {}
    bool ok() const { return ok_; }
    qsizetype ostatok() const { return ok_ ? b_.size() - pos_ : 0; }
    // The version tag's string ("" on failure).
    QByteArray versiya();
    uint8_t u8();
    int32_t i32();
    double f64();
    QString text();
    void skip(qsizetype n);
    void fail() { ok_ = false; }

private:
    bool take(qsizetype n, const char **p);
    QByteArray b_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

enum class ReadResult {
    Ok,
    Missing,        // no file
    TooShort,       // under 50 bytes
    TooLarge,       // larger than any file the program writes (checked before reading)
    Unreadable,     // cannot be opened or read
    NoMemory,       // the memory for it could not be had: unreadable as well
    BadHeader,      // not an LZSS header
    BadStream       // the stream does not decode
};

// Largest file a reader takes whole: no stream of the program is longer than the
// largest stated size it decodes.
qint64 MaxRazmerFaila();

// Reads and decodes a local file into its blob. The size is checked before anything is
// read; an allocation failure counts as an unreadable file. `prichina` (may be null)
// gets the reason of a failure in words.
ReadResult ReadLocalFile(const QString &path, QByteArray *blob, QString *prichina = nullptr);

// The reason of a failed read in words (the system's error text for an unreadable file).
QString TekstPrichiny(ReadResult r, const QString &sistemnaya = QString());

// Compresses the blob at level 4 and writes it whole: a temporary file in the same
// folder, flushed, then renamed over the target, so a failure leaves the old file.
// False when the compression fails, the file cannot be written, or the file is barred
// from writing in this session (local_file_guard.h); `prichina` (may be null) gets why.
bool WriteLocalFile(const QString &path, const QByteArray &blob, QString *prichina = nullptr);
// The second half of WriteLocalFile: a stream already compressed, written the same way.
// Touches no program state, so a worker thread may call it.
bool ZapisatPotok(const QString &path, const QByteArray &stream, QString *prichina = nullptr);

// The same write for a stream that comes in pieces, so that it is never held whole: the
// temporary file is made at once, the rename comes with zakonchit; dropped unfinished,
// it leaves nothing behind. Touches no program state.
class ZapisPotokom {
public:
    explicit ZapisPotokom(const QString &path);
    ~ZapisPotokom();
    ZapisPotokom(const ZapisPotokom &) = delete;
    ZapisPotokom &operator=(const ZapisPotokom &) = delete;

    void pisat(const char *data, qsizetype size);
    void pisat(const QByteArray &kusok) { pisat(kusok.constData(), kusok.size()); }
    // Overwrites bytes written earlier, at pos.
    void zamenit(qint64 pos, const QByteArray &bytes);
    // Flushes and puts the file in place; false and why when any step failed.
    bool zakonchit(QString *prichina = nullptr);

private:
    QByteArray target_, dir_, tmp_;
    int fd_ = -1;
    int err_ = 0;
    QString oshibkaSozdaniya_;
};

// Removes the temporary files that interrupted saves left in the folder (".danie.vn2.XXXXXX"
// and the like). A temporary file that a running save still holds is left alone.
// Returns how many were removed.
int UdalitOstatkiSohraneniya(const QString &papka);

} // namespace localfile
