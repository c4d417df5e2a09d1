#pragma once
// The LZSS stream of the local files: a 10-byte header ("LZSS", size big-endian, W, L)
// then literal and match tokens, most significant bit first, in 16-bit big-endian words.
#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <memory>

namespace lzss {

// Largest stated size a reader accepts; the program's files are a few megabytes.
inline constexpr uint32_t kMaxRazmer = 512u * 1024u * 1024u;
inline constexpr int kZagolovok = 10;

// Minimum match for the widths W and L: max(3, round-half-even((W + L) / 9 + 1)).
int MinSovpad(int windowBits, int matchLenBits);

// True when the stream starts with "LZSS" and a header the decoder accepts.
bool ZagolovokVeren(const QByteArray &stream);

// The compressor fed in pieces: the stream it gives is the one HS_LZSS_Compress gives
// for the whole input. Each piece is compressed as far as its bytes allow (a step looks
// at most 26 bytes ahead), so the work runs while the input is still being made. Not
// for use from two threads at once, except szhato().
class PotokSzhatiya {
public:
    explicit PotokSzhatiya(int level);
    ~PotokSzhatiya();
    PotokSzhatiya(const PotokSzhatiya &) = delete;
    PotokSzhatiya &operator=(const PotokSzhatiya &) = delete;

    void dobavit(const char *data, qsizetype size);
    void dobavit(const QByteArray &data) { dobavit(data.constData(), data.size()); }
    // Compresses the rest. 0 and output := the stream; 1 (input under 32 bytes or over
    // kMaxRazmer, or a stream not at least 16 bytes shorter), output left as it was.
    int zavershit(QByteArray &output);
    // For a caller that writes the stream as it comes: the bytes made since the last call
    // (they leave this object's memory). zavershit then gives only the rest, and the
    // stream's bytes 4-7 must become razmerVhoda(), big-endian, once it has run.
    QByteArray zabratGotovoe();
    uint32_t razmerVhoda() const { return vhod_; }
    // Input bytes compressed so far; any thread may ask (progress).
    qint64 szhato() const { return szhato_.load(std::memory_order_relaxed); }

    class Dvigatel;

private:
    std::unique_ptr<Dvigatel> d_;
    std::atomic<qint64> szhato_{0};
    uint32_t vhod_ = 0;
};

} // namespace lzss

class HS_LZSS_Compress {
public:
    // 0: output := the stream; 1: failure (input under 32 bytes, or the stream would not
    // come out at least 16 bytes shorter than the input), output left as it was.
    int Compress(const QByteArray &input, QByteArray &output, int level);

private:
    uint32_t m_nDataStreamPos = 0;
    uint32_t m_nCompressedStreamPos = 0;
    const uint8_t *m_bData = nullptr;
    uint8_t *m_bCompressedData = nullptr;
    uint32_t m_nDataSize = 0;
    uint32_t m_nCompressedSize = 0;
    uint64_t m_nCompressedLong = 0;     // wider than the 32 bits it stands for; same words out
    int32_t m_nCompressedBitsUsed = 0;
    int m_nWindowBits = 0;
    uint32_t m_nWindowLen = 0;
    int m_nMatchLenBits = 0;
    uint32_t m_nMatchLen = 0;
    uint32_t m_nMinMatchLen = 0;
    int m_nHashChainLimit = 0;
};

class HS_LZSS_Uncompress {
public:
    // 0 and the stated size; nonzero for a stream shorter than its header, W or L above 16,
    // or a stated size above lzss::kMaxRazmer.
    int GetUncompressedSize(const QByteArray &stream, uint32_t &size);
    // 0 and output := the decoded bytes; nonzero on a damaged stream, output emptied.
    int Uncompress(const QByteArray &stream, QByteArray &output);

private:
    uint32_t m_nDataStreamPos = 0;
    uint64_t m_nCompressedStreamPos = 0;    // in bits
    uint8_t *m_bData = nullptr;
    const uint8_t *m_bCompressedData = nullptr;
    uint32_t m_nDataSize = 0;
    uint64_t m_nCompressedLong = 0;
    int m_nCompressedBitsUsed = 0;
    int m_nWindowBits = 0;
    uint32_t m_nWindowLen = 0;
    int m_nMatchLenBits = 0;
    uint32_t m_nMatchLen = 0;
    uint32_t m_nMinMatchLen = 0;
};
