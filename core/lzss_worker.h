#pragma once
// Local files compressed and written by a thread of their own, so that a large register
// does not hold up the user-interface thread: the blob arrives in pieces, the stream is
// the one HS_LZSS_Compress gives for the whole blob, and the file is replaced the way
// WriteLocalFile replaces it (a temporary file in the same folder, then a rename).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace lzss {

class ZapisFaila {
public:
    // Starts the thread. A job given as `predydushchii` ends before this one writes, so
    // that two writes of one file land in the order they were asked.
    explicit ZapisFaila(const QString &path, std::shared_ptr<ZapisFaila> predydushchii = {});
    ~ZapisFaila();   // waits for the thread
    ZapisFaila(const ZapisFaila &) = delete;
    ZapisFaila &operator=(const ZapisFaila &) = delete;

    // The next piece of the blob; the job keeps it until it is compressed.
    void dobavit(QByteArray kusok);
    // The blob is complete: what is left is compressed, then the file is written.
    void zakonchit();
    // The blob cannot be completed: nothing is written, the job ends with this reason.
    void prervat(const QString &prichina);
    // Runs on the job's thread once the job has ended, written or not. Set before zakonchit.
    void priZavershenii(std::function<void()> f);

    bool gotovo() const;
    // Waits at most ms for the compressor to come within `dopusk` bytes of what was handed
    // over (or for the job to end); true when it did. Keeps a fast producer from running
    // far ahead, so that its progress is the compressor's.
    bool dozhdatsyaOtstavaniya(qint64 dopusk, int ms);
    // Blocks until the job has ended: true when the file is written, else false and the
    // reason in words.
    bool dozhdatsya(QString *prichina = nullptr);
    // Bytes handed over and bytes compressed so far (progress); any thread may ask.
    qint64 prinyato() const;
    qint64 szhato() const;

private:
    struct Dannye;
    std::unique_ptr<Dannye> d_;
};

} // namespace lzss

// The start-up backup danie.res: built by the caller, compressed and written by a worker.
// Nothing reads the backup while the program runs; the program waits for it before it ends.
namespace rezerv {

// Writes the blob to path in the background. gotovo(ok, reason) runs afterwards on the
// user-interface thread: from its event loop, or from Dozhdatsya.
void Zapisat(const QString &path, QByteArray blob, std::function<void(bool ok, const QString &prichina)> gotovo);
// The same for a blob that `stroit` builds on a thread of its own, handing it on in
// pieces through `otdat` (which waits while the compressor lags behind): the whole blob
// is never held. What stroit reads must stay unchanged until OtpustitIstochniki returns.
using Otdat = std::function<void(QByteArray kusok)>;
void ZapisatPoChastyam(const QString &path, std::function<void(const Otdat &otdat)> stroit,
                       std::function<void(bool ok, const QString &prichina)> gotovo);
// Waits until no backup is still building its blob: what the builds read may change then.
void OtpustitIstochniki();
// True while a backup is still being written.
bool Idet();
// Waits for every backup and runs the results still due (user-interface thread).
void Dozhdatsya();
// Waits and drops the results still due: part of the reset of the program state.
void Sbros();

} // namespace rezerv
