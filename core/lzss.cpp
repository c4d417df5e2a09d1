#include "core/lzss.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lzss {

int MinSovpad(int windowBits, int matchLenBits)
{
    // lrint rounds halves to even under the default rounding mode.
    const long m = std::lrint((windowBits + matchLenBits) / 9.0 + 1.0);
    return int(std::max(3L, m));
}

bool ZagolovokVeren(const QByteArray &stream)
{
    if (stream.size() < kZagolovok || !stream.startsWith("LZSS"))
        return false;
    uint32_t size = 0;
    return HS_LZSS_Uncompress().GetUncompressedSize(stream, size) == 0;
}

} // namespace lzss

int HS_LZSS_Uncompress::GetUncompressedSize(const QByteArray &stream, uint32_t &size)
{
    if (stream.size() < lzss::kZagolovok)
        return 1;
    const auto *s = reinterpret_cast<const uint8_t *>(stream.constData());
    const uint32_t st = (uint32_t(s[4]) << 24) | (uint32_t(s[5]) << 16) | (uint32_t(s[6]) << 8) | s[7];
    if (s[8] > 16 || s[9] > 16 || st > lzss::kMaxRazmer)
        return 1;
    size = st;
    return 0;
}

int HS_LZSS_Uncompress::Uncompress(const QByteArray &stream, QByteArray &output)
{
    output.clear();
    uint32_t size = 0;
    if (GetUncompressedSize(stream, size) != 0)
        return 1;
    const auto *in = reinterpret_cast<const uint8_t *>(stream.constData());
    const uint64_t n = uint64_t(stream.size());
    m_bCompressedData = in;
    m_nDataSize = size;
    m_nWindowBits = in[8];
    m_nMatchLenBits = in[9];
    m_nMinMatchLen = uint32_t(lzss::MinSovpad(m_nWindowBits, m_nMatchLenBits));
    m_nWindowLen = (1u << m_nWindowBits) - 1 + m_nMinMatchLen;
    m_nMatchLen = (1u << m_nMatchLenBits) - 1 + m_nMinMatchLen;

    const int W = m_nWindowBits;
    const int L = m_nMatchLenBits;
    const int WL = W + L;
    const uint32_t M = m_nMinMatchLen;
    const uint64_t maskL = (uint64_t(1) << L) - 1;
    const uint64_t maskWL = (uint64_t(1) << WL) - 1;
    // The reader takes whole 16-bit words: an odd last byte is never part of the stream.
    const uint64_t availBits = (n / 2) * 16;

    QByteArray out(qsizetype(size), Qt::Uninitialized);
    uint8_t *o = reinterpret_cast<uint8_t *>(out.data());
    m_bData = o;

    uint64_t bitpos = 80;
    uint32_t pos = 0;
    // The next 64 bits from bitpos (zeros past the end; the caller checks availBits).
    auto peek = [&]() -> uint64_t {
        const uint64_t byte = bitpos >> 3;
        uint64_t w;
        if (byte + 8 <= n) {
            std::memcpy(&w, in + byte, 8);
            w = __builtin_bswap64(w);
        } else {
            w = 0;
            for (uint64_t i = 0; i < 8; ++i)
                w = (w << 8) | (byte + i < n ? in[byte + i] : 0);
        }
        return w << (bitpos & 7);
    };

    bool bad = false;
    while (pos < size) {
        const uint64_t w = peek();
        if ((w >> 63) == 0) {
            if (bitpos + 9 > availBits) {
                bad = true;
                break;
            }
            o[pos++] = uint8_t(w >> 55);
            bitpos += 9;
        } else {
            if (bitpos + 1 + uint64_t(WL) > availBits) {
                bad = true;
                break;
            }
            const uint64_t v = (w >> (63 - WL)) & maskWL;
            const uint32_t dist = uint32_t(v >> L) + M;
            const uint32_t len = uint32_t(v & maskL) + M;
            bitpos += 1 + uint64_t(WL);
            if (dist > pos || len > size - pos) {
                bad = true;
                break;
            }
            uint8_t *dst = o + pos;
            const uint8_t *src = dst - dist;
            if (dist >= 16 && len <= 32 && uint64_t(pos) + 32 <= size) {
                // Two 16-byte moves; the second may read what the first wrote, as the
                // byte-wise copy would, and what lies past len is overwritten later.
                std::memcpy(dst, src, 16);
                std::memcpy(dst + 16, src + 16, 16);
            } else {
                for (uint32_t i = 0; i < len; ++i)
                    dst[i] = src[i];
            }
            pos += len;
        }
    }
    m_nDataStreamPos = pos;
    m_nCompressedStreamPos = bitpos;
    m_bData = nullptr;
    m_bCompressedData = nullptr;
    if (bad)
        return 1;
    output = std::move(out);
    return 0;
}
