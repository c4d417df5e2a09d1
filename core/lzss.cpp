#include "core/lzss.h"

#include <algorithm>
#include <bit>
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

// Equal leading bytes of two 8-byte loads whose XOR is x: 0..8, without a branch.
inline uint32_t gleichBytes(uint64_t x)
{
    return uint32_t(std::countr_zero(x)) >> 3;
}

inline uint32_t hashAt(const uint8_t *b)
{
    const uint32_t h = ((((uint32_t(b[0]) << 4) ^ b[1]) << 4) ^ b[2]) * 40543u;
    return (h >> 4) & 0xFFF;
}

constexpr int kChains = 4096;

// The 4096 hash chains. The live nodes of a chain sit in chain order (head first) in a
// row of its C + 1 slots, from `start` on. Positions come in rising order, and both ways
// a node leaves a chain (replaced when the chain is full, dropped when out of the window)
// take the smallest positions, so the nodes leave in the order they came. Mostly the
// arrival order is the slot order (rotated once the chain is full and replacing), and the
// oldest node is the slot `head`; only after a drop from a rotated chain a ring of slot
// numbers in arrival order is kept.
class Chains {
public:
    explicit Chains(int limit) : cap_(limit + 1)
    {
        // Only the per-chain counters need zeros; slots are written before they are read.
        slots_.reset(new uint32_t[size_t(kChains) * cap_]);
        ring_.reset(new uint8_t[size_t(kChains) * cap_]);
        meta_.assign(kChains, Meta{});
    }

    int len(uint32_t h) const { return meta_[h].len; }
    // The positions of the live nodes in chain order.
    const uint32_t *chain(uint32_t h) const { return &slots_[size_t(h) * cap_ + meta_[h].start]; }
    void prefetch(uint32_t h) const
    {
        __builtin_prefetch(&meta_[h]);
        __builtin_prefetch(&slots_[size_t(h) * cap_ + meta_[h].start]);
    }

    void add(uint32_t h, uint32_t q)
    {
        Meta &m = meta_[h];
        uint32_t *sl = &slots_[size_t(h) * cap_];
        if (m.len < cap_) {
            if (m.start + m.len == cap_)
                rebase(m, sl, &ring_[size_t(h) * cap_]);
            const int s = m.start + m.len;
            sl[s] = q;
            if (!m.poryadok) {
                int r = m.head + m.len;
                if (r >= cap_)
                    r -= cap_;
                ring_[size_t(h) * cap_ + r] = uint8_t(s);
            }
            if (m.len == 0)
                m.low = q;
            ++m.len;
        } else {
            // Full (start is 0): the oldest node takes the new position in place and
            // becomes the newest. low stays a lower bound of the oldest position.
            sl[m.poryadok ? m.head : ring_[size_t(h) * cap_ + m.head]] = q;
            m.head = uint8_t(m.head + 1 == cap_ ? 0 : m.head + 1);
        }
    }

    // Removes every node below lo, keeping the order of the rest.
    void dropOld(uint32_t h, uint32_t lo)
    {
        Meta &m = meta_[h];
        if (m.low >= lo)
            return;
        if (m.len == 0) {
            m.low = lo;
            return;
        }
        uint32_t *sl = &slots_[size_t(h) * cap_];
        uint8_t *ring = &ring_[size_t(h) * cap_];
        auto slot = [&](int r) { return m.poryadok ? r : ring[r]; };
        // The dropped nodes are the oldest ones.
        int k = 0;
        int r = m.head;
        bool vperedi = true;   // they are the first k of the chain as well
        while (k < m.len && sl[slot(r)] < lo) {
            vperedi = vperedi && slot(r) == m.start + k;
            ++k;
            r = r + 1 == cap_ ? 0 : r + 1;
        }
        if (k == m.len) {
            m = Meta{lo, 0, 0, 0, true};
            return;
        }
        if (vperedi) {
            // The usual case: the chain's front goes, nothing moves.
            m.start = uint8_t(m.start + k);
            m.head = uint8_t(r);
            m.len = uint8_t(m.len - k);
        } else {
            // Every slot is copied down; the write index moves only past kept ones.
            uint8_t map[256];
            int w = 0;
            for (int s = m.start; s < m.start + m.len; ++s) {
                const uint32_t x = sl[s];
                sl[w] = x;
                map[s] = uint8_t(w);
                w += x >= lo;
            }
            uint8_t novy[256];
            bool poryadok = true;
            for (int i = 0; i < w; ++i) {
                novy[i] = map[slot(r)];
                poryadok = poryadok && novy[i] == i;
                r = r + 1 == cap_ ? 0 : r + 1;
            }
            if (!poryadok)
                std::memcpy(ring, novy, size_t(w));
            m.poryadok = poryadok;
            m.start = 0;
            m.head = 0;
            m.len = uint8_t(w);
        }
        m.low = sl[slot(m.head)];
    }

private:
    struct Meta {
        uint32_t low = 0;       // no live node lies below it
        uint8_t len = 0;        // live nodes
        uint8_t start = 0;      // slot of the chain's first node
        uint8_t head = 0;       // the oldest node: its slot, or its ring entry
        bool poryadok = true;   // arrival order is slot order from head (no ring)
    };

    // Moves the live slots to the front of the row.
    void rebase(Meta &m, uint32_t *sl, uint8_t *ring)
    {
        std::memmove(sl, sl + m.start, size_t(m.len) * sizeof(uint32_t));
        if (m.poryadok) {
            m.head = 0;   // not full: head was start
        } else {
            int r = m.head;
            for (int i = 0; i < m.len; ++i) {
                ring[r] = uint8_t(ring[r] - m.start);
                r = r + 1 == cap_ ? 0 : r + 1;
            }
        }
        m.start = 0;
    }

    int cap_;
    std::unique_ptr<uint32_t[]> slots_;
    std::unique_ptr<uint8_t[]> ring_;
    std::vector<Meta> meta_;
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
    // Up to here a search reads 24 bytes from its position without a check.
    const uint32_t bystroDo = n >= 24 ? n - 24 : 0;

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

    // FindMatch at p: the first node of the chain with the longest match, as (distance,
    // length), distance 0 when none is longer than `best`. Only a longer match than the
    // caller's own changes its output, so the caller passes that length as `best`; the
    // search itself still closes up the chain, which decides where later nodes go.
    auto findMatch = [&](uint32_t p, uint32_t best, uint32_t &dist, uint32_t &len) {
        dist = 0;
        len = M - 1;
        if (uint64_t(p) + 3 > n)
            return;
        const uint32_t h = hashAt(b + p);
        chains.dropOld(h, p >= D ? p - D : 0);
        if (best >= X)
            return;
        const int cnt = chains.len(h);
        const uint32_t *sl = chains.chain(h);
        const uint64_t P = ld(p);
        if (p <= bystroDo) {
            const uint64_t P1 = load64(b + p + 8);
            const uint64_t P2 = load64(b + p + 16);
            // A candidate can beat best only when its first min(best, 7) + 1 bytes are
            // equal to those at p: one masked XOR judges most of them.
            auto maska = [](uint32_t best) {
                const uint32_t bytes = std::min(best, 7u) + 1;
                return bytes >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * bytes)) - 1;
            };
            uint64_t mask = maska(best);
            for (const uint32_t *it = sl, *end = sl + cnt; it != end; ++it) {
                const uint32_t q = *it;
                const uint64_t x = load64(b + q) ^ P;
                if (x & mask)
                    continue;
                uint32_t c = gleichBytes(x);
                if (c == 8) {
                    // Past 8 bytes: the next 16 in two loads, no loop.
                    const uint64_t y1 = load64(b + q + 8) ^ P1;
                    const uint64_t y2 = load64(b + q + 16) ^ P2;
                    c = 8 + gleichBytes(y1) + (y1 == 0 ? gleichBytes(y2) : 0);
                }
                // The source may not run into the current position.
                const uint32_t count = std::min({c, X, p - q});
                if (count > best) {
                    best = count;
                    dist = p - q;
                    if (count == X)
                        break;
                    mask = maska(best);
                }
            }
        } else {
            const uint32_t toEnd = n - p;
            for (int i = 0; i < cnt; ++i) {
                const uint32_t c = gleichBytes(ld(sl[i]) ^ P);
                if (c <= best && c < 8)
                    continue;
                const uint32_t q = sl[i];
                const uint32_t lim = std::min({X, p - q, toEnd});
                if (lim <= best)
                    continue;
                uint32_t count = c;
                if (c == 8) {
                    while (count < lim) {
                        const uint64_t y = ld(q + count) ^ ld(p + count);
                        count += gleichBytes(y);
                        if (y)
                            break;
                    }
                }
                count = std::min(count, lim);
                if (count > best) {
                    best = count;
                    dist = p - q;
                    if (count >= X)
                        break;
                }
            }
        }
        if (dist != 0)
            len = best;
    };

    uint32_t p = 0;
    // After a plain literal at start - 1 the search at start is known to find nothing:
    // it ran as that step's second search, and the only node added since lies 1 back.
    bool poslePrTogo = false;
    while (p < n) {
        if (written >= n - 16) {
            m_nCompressedSize = written;
            return 1;
        }
        const uint32_t start = p;
        uint32_t d1 = 0, l1 = M - 1, d2, l2;
        if (!poslePrTogo)
            findMatch(start, M - 1, d1, l1);
        if (start + 1 >= n) {
            d2 = 0;
            l2 = 0;
        } else {
            // Only a strictly longer match a byte later changes the output.
            findMatch(start + 1, l1, d2, l2);
        }
        poslePrTogo = false;
        if (d2 != 0) {
            put(b[start], 9);   // bit 0 then the byte
            put((1u << (W + L)) | ((d2 - M) << L) | (l2 - M), 1 + W + L);
            p = start + 1 + l2;
        } else if (d1 != 0) {
            put((1u << (W + L)) | ((d1 - M) << L) | (l1 - M), 1 + W + L);
            p = start + l1;
        } else {
            put(b[start], 9);
            p = start + 1;
            poslePrTogo = true;
        }
        const uint32_t doHash = std::min(p, n - 2);   // positions with three bytes left
        if (p + 4 < n) {
            chains.prefetch(hashAt(b + p));
            chains.prefetch(hashAt(b + p + 1));
        }
        uint32_t q = start;
        for (; q < doHash; ++q)
            chains.add(hashAt(b + q), q);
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
