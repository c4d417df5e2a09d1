#include "core/lzss.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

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

namespace {

inline uint64_t load64(const uint8_t *p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;   // little-endian machine: byte 0 in the low bits
}

inline uint32_t hashAt(const uint8_t *b)
{
    const uint32_t h = ((((uint32_t(b[0]) << 4) ^ b[1]) << 4) ^ b[2]) * 40543u;
    return (h >> 4) & 0xFFF;
}

constexpr int kChains = 4096;

// The 4096 hash chains. Each chain is kept as an array in chain order (head first) with
// room for C + 1 nodes. Positions come in rising order, and both ways a node leaves a
// chain (replaced when the chain is full, dropped when out of the window) take the
// smallest positions, so the nodes leave in the order they came: a small ring of slot
// numbers in arrival order finds the oldest node without walking the chain.
// A slot holds the 8 input bytes at its position beside the position, so most
// candidates are judged without touching the input.
#pragma pack(push, 1)
struct Slot {
    uint64_t pre;
    uint32_t pos;
};
#pragma pack(pop)

class Chains {
public:
    explicit Chains(int limit) : cap_(limit + 1)
    {
        // Only the per-chain counters need zeros; slots are written before they are read.
        slots_.reset(new Slot[size_t(kChains) * cap_]);
        fifo_.reset(new uint8_t[size_t(kChains) * cap_]);
        len_.assign(kChains, 0);
        head_.assign(kChains, 0);
        low_.assign(kChains, 0);
    }

    int len(uint32_t h) const { return len_[h]; }
    const Slot *chain(uint32_t h) const { return &slots_[size_t(h) * cap_]; }

    void add(uint32_t h, uint32_t q, uint64_t prefix)
    {
        const size_t base = size_t(h) * cap_;
        const int n = len_[h];
        if (n < cap_) {
            slots_[base + n] = Slot{prefix, q};
            int r = head_[h] + n;
            if (r >= cap_)
                r -= cap_;
            fifo_[base + r] = uint8_t(n);
            len_[h] = uint16_t(n + 1);
            if (n == 0)
                low_[h] = q;
        } else {
            // Full: the oldest node takes the new position in place and becomes the newest.
            // low_ stays a lower bound of the oldest position; dropOld makes it exact.
            const int s = fifo_[base + head_[h]];
            slots_[base + s] = Slot{prefix, q};
            head_[h] = uint16_t(head_[h] + 1 == cap_ ? 0 : head_[h] + 1);
        }
    }

    // Removes every node below lo, keeping the order of the rest.
    void dropOld(uint32_t h, uint32_t lo)
    {
        if (low_[h] >= lo)
            return;
        const int n = len_[h];
        if (n == 0)
            return;
        const size_t base = size_t(h) * cap_;
        const uint32_t oldest = slots_[base + fifo_[base + head_[h]]].pos;
        if (oldest >= lo) {
            low_[h] = oldest;
            return;
        }
        uint8_t map[256];
        int w = 0;
        for (int s = 0; s < n; ++s) {
            if (slots_[base + s].pos >= lo) {
                map[s] = uint8_t(w);
                slots_[base + w] = slots_[base + s];
                ++w;
            }
        }
        uint8_t ring[256];
        int k = 0;
        for (int i = 0; i < n; ++i) {
            int r = head_[h] + i;
            if (r >= cap_)
                r -= cap_;
            if (i >= n - w)     // the n - w oldest were dropped
                ring[k++] = map[fifo_[base + r]];
        }
        std::memcpy(&fifo_[base], ring, size_t(k));
        head_[h] = 0;
        len_[h] = uint16_t(w);
        low_[h] = w > 0 ? slots_[base + ring[0]].pos : 0;
    }

private:
    int cap_;
    std::unique_ptr<Slot[]> slots_;
    std::unique_ptr<uint8_t[]> fifo_;
    std::vector<uint16_t> len_;
    std::vector<uint16_t> head_;
    std::vector<uint32_t> low_;
};

} // namespace

int HS_LZSS_Compress::Compress(const QByteArray &input, QByteArray &output, int level)
{
    const qsizetype n64 = input.size();
    if (n64 < 32 || n64 > qsizetype(lzss::kMaxRazmer))
        return 1;
    const uint32_t n = uint32_t(n64);

    switch (level) {
    case 1: m_nWindowBits = 13; m_nHashChainLimit = 8; break;
    case 2: m_nWindowBits = 13; m_nHashChainLimit = 16; break;
    case 3: m_nWindowBits = 14; m_nHashChainLimit = 32; break;
    case 4: m_nWindowBits = 14; m_nHashChainLimit = 128; break;
    default: m_nWindowBits = 10; m_nHashChainLimit = 2; break;
    }
    m_nMatchLenBits = 4;
    m_nMinMatchLen = uint32_t(lzss::MinSovpad(m_nWindowBits, m_nMatchLenBits));
    m_nWindowLen = (1u << m_nWindowBits) - 1 + m_nMinMatchLen;
    m_nMatchLen = 15 + m_nMinMatchLen;
    m_nDataSize = n;

    // Works on the input in place (no copy of a blob that may be 100 MB); the 8-byte
    // loads near the end read zeros past it.
    m_bData = reinterpret_cast<const uint8_t *>(input.constData());
    QByteArray out(qsizetype(n) + 64, Qt::Uninitialized);
    m_bCompressedData = reinterpret_cast<uint8_t *>(out.data());

    const uint8_t *b = m_bData;
    uint8_t *o = m_bCompressedData;
    const uint32_t M = m_nMinMatchLen;
    const uint32_t D = m_nWindowLen;
    const uint32_t X = m_nMatchLen;
    const int W = m_nWindowBits;
    const int L = m_nMatchLenBits;
    Chains chains(m_nHashChainLimit);
    auto ld = [b, n](uint32_t pos) -> uint64_t {
        if (uint64_t(pos) + 8 <= n)
            return load64(b + pos);
        uint64_t v = 0;
        if (pos < n)
            std::memcpy(&v, b + pos, n - pos);
        return v;
    };

    uint64_t acc = 0;
    int bits = 0;
    uint32_t written = 0;
    auto put = [&](uint32_t v, int count) {
        acc = (acc << count) | (v & ((1u << count) - 1));
        bits += count;
        while (bits >= 32) {
            const uint32_t word = uint32_t(acc >> (bits - 16)) & 0xFFFF;
            o[written++] = uint8_t(word >> 8);
            o[written++] = uint8_t(word);
            bits -= 16;
        }
    };

    put('L', 8); put('Z', 8); put('S', 8); put('S', 8);
    put(n >> 16, 16); put(n & 0xFFFF, 16);
    put(uint32_t(W), 8); put(uint32_t(L), 8);

    // FindMatch: (distance, length), distance 0 when nothing of length M or more is found.
    auto findMatch = [&](uint32_t p, uint32_t &dist, uint32_t &len) {
        dist = 0;
        len = M - 1;
        if (uint64_t(p) + 3 > n)
            return;
        const uint32_t h = hashAt(b + p);
        const uint32_t lo = p >= D ? p - D : 0;
        chains.dropOld(h, lo);
        const int cnt = chains.len(h);
        const Slot *sl = chains.chain(h);
        const uint64_t P = ld(p);
        const uint32_t toEnd = n - p;
        uint32_t best = M - 1;
        for (int i = 0; i < cnt; ++i) {
            const uint64_t x = sl[i].pre ^ P;
            const uint32_t c = x ? uint32_t(__builtin_ctzll(x)) >> 3 : 8;
            if (c <= best && c < 8)
                continue;   // the bytes differ within best: cannot beat it
            const uint32_t q = sl[i].pos;
            uint32_t lim = std::min({X, p - q, toEnd});
            if (lim <= best)
                continue;
            uint32_t count;
            if (c < 8) {
                count = std::min(c, lim);
            } else {
                count = 8;
                while (count < lim) {
                    const uint64_t y = ld(q + count) ^ ld(p + count);
                    if (y) {
                        count += uint32_t(__builtin_ctzll(y)) >> 3;
                        break;
                    }
                    count += 8;
                }
                count = std::min(count, lim);
            }
            if (count > best) {
                best = count;
                dist = p - q;
                if (count >= X) {
                    best = X;
                    break;
                }
            }
        }
        if (dist != 0)
            len = best;
    };

    uint32_t p = 0;
    while (p < n) {
        if (written >= n - 16) {
            m_nCompressedSize = written;
            return 1;
        }
        const uint32_t start = p;
        uint32_t d1, l1, d2, l2;
        findMatch(start, d1, l1);
        if (start + 1 >= n) {
            d2 = 0;
            l2 = 0;
        } else {
            findMatch(start + 1, d2, l2);
        }
        if (d1 != 0 || d2 != 0) {
            if (l1 < l2) {
                put(b[start], 9);   // bit 0 then the byte
                put((1u << (W + L)) | ((d2 - M) << L) | (l2 - M), 1 + W + L);
                p = start + 1 + l2;
            } else {
                put((1u << (W + L)) | ((d1 - M) << L) | (l1 - M), 1 + W + L);
                p = start + l1;
            }
        } else {
            put(b[start], 9);
            p = start + 1;
        }
        for (uint32_t q = start; q < p; ++q) {
            if (uint64_t(q) + 3 > n)
                break;
            chains.add(hashAt(b + q), q, ld(q));
        }
    }

    put(0, 16);
    // Flush: the pending bits to the top of 32, four bytes big-endian.
    const uint32_t last = uint32_t(bits > 0 ? (acc << (32 - bits)) : 0);
    o[written++] = uint8_t(last >> 24);
    o[written++] = uint8_t(last >> 16);
    o[written++] = uint8_t(last >> 8);
    o[written++] = uint8_t(last);
    m_nCompressedSize = written;
    m_nCompressedStreamPos = written;
    m_nDataStreamPos = p;
    m_nCompressedLong = 0;
    m_nCompressedBitsUsed = 0;
    out.truncate(qsizetype(written));
    output.swap(out);
    m_bData = nullptr;
    m_bCompressedData = nullptr;
    return 0;
}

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
