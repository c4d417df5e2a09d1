// The LZSS compressor: the bytes of its algorithm (hash chains of bounded length, a
// one-step lazy choice), found with less work than the plain walk.
#include "core/lzss.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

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
        slots_.reset(new uint32_t[size_t(kChains) * kRyad]);
        ring_.reset(new uint8_t[size_t(kChains) * kRyad]);
        meta_.reset(new Meta[kChains]);
    }

    int len(uint32_t h) const { return meta_[h].len; }
    // The positions of the live nodes in chain order.
    const uint32_t *chain(uint32_t h) const { return &slots_[h * kRyad + meta_[h].start]; }
    void prefetch(uint32_t h) const
    {
        __builtin_prefetch(&meta_[h]);
        __builtin_prefetch(&slots_[h * kRyad + meta_[h].start]);
    }

    void add(uint32_t h, uint32_t q)
    {
        Meta &m = meta_[h];
        uint32_t *sl = &slots_[h * kRyad];
        const int len = m.len;
        if (len < cap_) {
            if (m.start + len == cap_)
                rebase(m, sl, &ring_[h * kRyad]);
            const int s = m.start + len;
            sl[s] = q;
            if (!m.poryadok) {
                int r = m.head + len;
                if (r >= cap_)
                    r -= cap_;
                ring_[h * kRyad + r] = uint8_t(s);
            }
            if (len == 0)
                m.low = q;
            m.len = uint8_t(len + 1);
        } else {
            // Full (start is 0): the oldest node takes the new position in place and
            // becomes the newest. low stays a lower bound of the oldest position.
            const int head = m.head;
            sl[m.poryadok ? head : ring_[h * kRyad + head]] = q;
            m.head = uint8_t(head + 1 == cap_ ? 0 : head + 1);
        }
    }

    // Removes every node below lo, keeping the order of the rest.
    void dropOld(uint32_t h, uint32_t lo)
    {
        Meta &m = meta_[h];
        if (m.low >= lo)
            return;
        uint32_t *sl = &slots_[h * kRyad];
        if (m.poryadok && m.head == m.start) {
            // Arrival order is chain order: the front goes, nothing moves.
            int k = 0;
            const int len = m.len;
            const uint32_t *f = sl + m.start;
            while (k < len && f[k] < lo)
                ++k;
            if (k == len) {
                m = Meta{lo, 0, 0, 0, true};
                return;
            }
            m.start = uint8_t(m.start + k);
            m.head = m.start;
            m.len = uint8_t(len - k);
            m.low = f[k];
            return;
        }
        uint8_t *ring = &ring_[h * kRyad];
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
    // Every chain has a row of the longest chain's size (C 128), whatever the level.
    static constexpr uint32_t kRyad = 129;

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

    const int cap_;
    std::unique_ptr<uint32_t[]> slots_;
    std::unique_ptr<uint8_t[]> ring_;
    std::unique_ptr<Meta[]> meta_;
};

} // namespace

namespace lzss {

namespace {

// A step reads at most this far from its start: the second search begins one byte on
// and compares 24 bytes from there.
constexpr uint32_t kVpered = 26;

struct Parametry {
    int W, C;
};

Parametry parametry(int level)
{
    switch (level) {
    case 1: return {13, 8};
    case 2: return {13, 16};
    case 3: return {14, 32};
    case 4: return {14, 128};
    default: return {10, 2};
    }
}

} // namespace

class PotokSzhatiya::Dvigatel {
public:
    explicit Dvigatel(int level)
        : W(parametry(level).W), C(parametry(level).C), M(uint32_t(MinSovpad(W, L))),
          D((1u << W) - 1 + M), X(15 + M), chains_(C)
    {
    }

    // The input is the caller's whole buffer, used in place.
    void vneshnii(const uint8_t *data, uint32_t n)
    {
        baza_ = reinterpret_cast<uintptr_t>(data);
        dostupno_ = n;
        // The program's files shrink to a quarter or so; more space comes when needed.
        out_.resize(qsizetype(n / 3) + 64);
    }

    // Appends to the work buffer, which keeps only the window behind the next step.
    void dobavit(const uint8_t *data, uint32_t size)
    {
        const uint32_t ot = p_ >= D ? p_ - D : 0;   // the oldest byte still read
        const size_t ostavit = dostupno_ - ot;
        if (ot > osnova_ && ostavit > 0)
            std::memmove(rabochii_.data(), rabochii_.data() + (ot - osnova_), ostavit);
        if (ot > osnova_)
            osnova_ = ot;
        rabochii_.resize(ostavit + size + 8);
        std::memcpy(rabochii_.data() + ostavit, data, size);
        dostupno_ += size;
        // Position q is at baza_ + q; unsigned arithmetic wraps as intended.
        baza_ = reinterpret_cast<uintptr_t>(rabochii_.data()) - osnova_;
    }

    uint32_t dostupno() const { return dostupno_; }
    uint32_t pozitsiya() const { return p_; }

    // The stream's bytes written since the last call; they leave the output buffer. The
    // header's size field (bytes 4-7) is settled only at the end.
    QByteArray zabratGotovoe()
    {
        const qsizetype n = qsizetype(pisano_ - sdvig_);
        QByteArray r(out_.constData(), n);
        sdvig_ = pisano_;
        return r;
    }

    // The steps whose look-ahead is in; with konec every remaining step (n = dostupno).
    // False when the stream would not come out 16 bytes shorter than the input.
    bool shagi(bool konec);

    // The tail of the stream; the header gets the input size.
    void zakonchit(QByteArray &output);

    // Fields for the caller's record of the run.
    const int W;
    const int L = 4;
    const int C;
    const uint32_t M, D, X;
    uint32_t napisano() const { return pisano_; }

private:
    const uint8_t *at(uint32_t q) const { return reinterpret_cast<const uint8_t *>(baza_ + q); }
    void poisk(uint32_t p, uint32_t best, uint32_t n, uint32_t &dist, uint32_t &len);
    void vyvod(uint32_t v, int count);
    void mesto(uint32_t bytes);

    Chains chains_;
    uintptr_t baza_ = 0;
    uint32_t osnova_ = 0;     // first position held in the work buffer
    uint32_t dostupno_ = 0;   // positions handed over
    std::vector<uint8_t> rabochii_;

    uint32_t p_ = 0;
    bool poslePrTogo_ = false;
    bool zagolovok_ = false;
    uint32_t naShage_ = 0;    // bytes written when the last step began

    QByteArray out_;          // the stream from byte sdvig_ on
    uint32_t sdvig_ = 0;      // bytes already taken by zabratGotovoe
    uint32_t pisano_ = 0;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

void PotokSzhatiya::Dvigatel::mesto(uint32_t bytes)
{
    if (uint64_t(pisano_ - sdvig_) + bytes <= uint64_t(out_.size()))
        return;
    const qsizetype nado = std::max<qsizetype>(qsizetype(pisano_ - sdvig_) + bytes, out_.size() * 2);
    out_.resize(std::max<qsizetype>(nado, 65536));
}

inline void PotokSzhatiya::Dvigatel::vyvod(uint32_t v, int count)
{
    acc_ = (acc_ << count) | (v & ((1u << count) - 1));
    bits_ += count;
    uint8_t *o = reinterpret_cast<uint8_t *>(out_.data());
    while (bits_ >= 32) {
        const uint32_t word = uint32_t(acc_ >> (bits_ - 16)) & 0xFFFF;
        o[pisano_ - sdvig_] = uint8_t(word >> 8);
        o[pisano_ - sdvig_ + 1] = uint8_t(word);
        pisano_ += 2;
        bits_ -= 16;
    }
}

// FindMatch at p: the first node of the chain with the longest match, as (distance,
// length), distance 0 when none is longer than `best`. Only a longer match than the
// caller's own changes its output, so the caller passes that length as `best`; the
// search itself still closes up the chain, which decides where later nodes go.
// n is the input size, or more while the input is still coming (then p + 24 is in).
void PotokSzhatiya::Dvigatel::poisk(uint32_t p, uint32_t best, uint32_t n, uint32_t &dist, uint32_t &len)
{
    dist = 0;
    len = M - 1;
    if (uint64_t(p) + 3 > n)
        return;
    const uint8_t *bp = at(p);
    const uint32_t h = hashAt(bp);
    chains_.dropOld(h, p >= D ? p - D : 0);
    if (best >= X)
        return;
    const int cnt = chains_.len(h);
    const uint32_t *sl = chains_.chain(h);
    const uint32_t X_ = X;
    if (uint64_t(p) + 24 <= n) {
        const uintptr_t baza = baza_;
        auto b = [baza](uint32_t q) { return reinterpret_cast<const uint8_t *>(baza + q); };
        const uint64_t P = load64(bp);
        const uint64_t P1 = load64(bp + 8);
        const uint64_t P2 = load64(bp + 16);
        // A candidate can beat best only when its first best + 1 bytes equal those at p.
        // One 8-byte load judges most: below 8 the first bytes under a mask, from 8 on
        // the 8 bytes that end at offset best, where candidates sharing a long start
        // mostly differ. Those that pass are measured in full.
        uintptr_t bo = baza;   // where the judged bytes of node q lie, less q
        uint64_t key = P, mask = 0;
        auto rezhim = [&] {
            if (best >= 8) {
                bo = baza + best - 7;
                key = load64(bp + best - 7);
                mask = ~uint64_t(0);
            } else {
                mask = best >= 7 ? ~uint64_t(0) : (uint64_t(1) << (8 * (best + 1))) - 1;
            }
        };
        rezhim();
        for (const uint32_t *it = sl, *end = sl + cnt; it != end; ++it) {
            const uint32_t q = *it;
            if ((load64(reinterpret_cast<const uint8_t *>(bo + q)) ^ key) & mask)
                continue;
            const uint64_t x = load64(b(q)) ^ P;
            uint32_t c = gleichBytes(x);
            if (c == 8) {
                // Past 8 bytes: the next 16 in two loads, no loop.
                const uint64_t y1 = load64(b(q) + 8) ^ P1;
                const uint64_t y2 = load64(b(q) + 16) ^ P2;
                c = 8 + gleichBytes(y1) + (y1 == 0 ? gleichBytes(y2) : 0);
            }
            // The source may not run into the current position.
            const uint32_t count = std::min({c, X_, p - q});
            if (count > best) {
                best = count;
                dist = p - q;
                if (count == X_)
                    break;
                rezhim();
            }
        }
    } else {
        // The last bytes of the input: every read is checked, zeros past the end.
        auto ld = [this, n](uint32_t pos) -> uint64_t {
            uint64_t v = 0;
            if (pos < n)
                std::memcpy(&v, at(pos), std::min<uint32_t>(8, n - pos));
            return v;
        };
        const uint64_t P = ld(p);
        const uint32_t toEnd = n - p;
        for (int i = 0; i < cnt; ++i) {
            const uint32_t q = sl[i];
            const uint32_t c = gleichBytes(ld(q) ^ P);
            if (c <= best && c < 8)
                continue;
            const uint32_t lim = std::min({X_, p - q, toEnd});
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
                if (count >= X_)
                    break;
            }
        }
    }
    if (dist != 0)
        len = best;
}

bool PotokSzhatiya::Dvigatel::shagi(bool konec)
{
    if (!zagolovok_) {
        // The size goes in at the end (bytes 4 to 7).
        mesto(16);
        vyvod('L', 8); vyvod('Z', 8); vyvod('S', 8); vyvod('S', 8);
        vyvod(0, 16); vyvod(0, 16);
        vyvod(uint32_t(W), 8); vyvod(uint32_t(L), 8);
        zagolovok_ = true;
    }
    // While the input is still coming, a step needs its whole look-ahead in; the size is
    // not known yet and counts as unbounded.
    const uint32_t n = konec ? dostupno_ : UINT32_MAX;
    const uint32_t predel = konec ? dostupno_ : dostupno_ >= kVpered ? dostupno_ - kVpered + 1 : 0;
    const uint32_t sHash = konec ? (dostupno_ >= 2 ? dostupno_ - 2 : 0) : UINT32_MAX;
    uint32_t p = p_;
    while (p < predel) {
        // The stream must stay 16 bytes shorter than the input: once the size is known
        // the first step to reach that ends the run, as the plain coder stops there.
        naShage_ = pisano_;
        if (konec && pisano_ >= dostupno_ - 16) {
            p_ = p;
            return false;
        }
        mesto(8);
        const uint32_t start = p;
        uint32_t d1 = 0, l1 = M - 1, d2, l2;
        // After a plain literal at start - 1 the search at start is known to find
        // nothing: it ran as that step's second search, and the only node added since
        // lies 1 back.
        if (!poslePrTogo_)
            poisk(start, M - 1, n, d1, l1);
        if (start + 1 >= n) {
            d2 = 0;
            l2 = 0;
        } else {
            // Only a strictly longer match a byte later changes the output.
            poisk(start + 1, l1, n, d2, l2);
        }
        poslePrTogo_ = false;
        if (d2 != 0) {
            vyvod(at(start)[0], 9);   // bit 0 then the byte
            vyvod((1u << (W + L)) | ((d2 - M) << L) | (l2 - M), 1 + W + L);
            p = start + 1 + l2;
        } else if (d1 != 0) {
            vyvod((1u << (W + L)) | ((d1 - M) << L) | (l1 - M), 1 + W + L);
            p = start + l1;
        } else {
            vyvod(at(start)[0], 9);
            p = start + 1;
            poslePrTogo_ = true;
        }
        const uint32_t doHash = std::min(p, sHash);   // positions with three bytes left
        if (uint64_t(p) + 4 < n) {
            chains_.prefetch(hashAt(at(p)));
            chains_.prefetch(hashAt(at(p + 1)));
        }
        for (uint32_t q = start; q < doHash; ++q)
            chains_.add(hashAt(at(q)), q);
    }
    p_ = p;
    if (konec && p > 0 && naShage_ >= dostupno_ - 16)
        return false;   // a step taken before the size was known had reached it
    return true;
}

void PotokSzhatiya::Dvigatel::zakonchit(QByteArray &output)
{
    mesto(8);
    vyvod(0, 16);
    // Flush: the pending bits to the top of 32, four bytes big-endian.
    const uint32_t last = uint32_t(bits_ > 0 ? (acc_ << (32 - bits_)) : 0);
    uint8_t *o = reinterpret_cast<uint8_t *>(out_.data());
    for (int sdvigBit : {24, 16, 8, 0})
        o[pisano_++ - sdvig_] = uint8_t(last >> sdvigBit);
    acc_ = 0;
    bits_ = 0;
    if (sdvig_ == 0) {
        const uint32_t n = dostupno_;
        o[4] = uint8_t(n >> 24);
        o[5] = uint8_t(n >> 16);
        o[6] = uint8_t(n >> 8);
        o[7] = uint8_t(n);
    }
    out_.truncate(qsizetype(pisano_ - sdvig_));
    output.swap(out_);
    out_ = QByteArray();
}

PotokSzhatiya::PotokSzhatiya(int level) : d_(std::make_unique<Dvigatel>(level)) {}

PotokSzhatiya::~PotokSzhatiya() = default;

void PotokSzhatiya::dobavit(const char *data, qsizetype size)
{
    if (!d_ || size <= 0)
        return;
    if (qint64(d_->dostupno()) + size > qint64(kMaxRazmer)) {
        d_.reset();   // beyond what a reader accepts: the run fails
        return;
    }
    d_->dobavit(reinterpret_cast<const uint8_t *>(data), uint32_t(size));
    d_->shagi(false);
    szhato_.store(d_->pozitsiya(), std::memory_order_relaxed);
}

QByteArray PotokSzhatiya::zabratGotovoe()
{
    return d_ ? d_->zabratGotovoe() : QByteArray();
}

int PotokSzhatiya::zavershit(QByteArray &output)
{
    if (!d_ || d_->dostupno() < 32 || !d_->shagi(true)) {
        d_.reset();
        return 1;
    }
    vhod_ = d_->dostupno();
    d_->zakonchit(output);
    d_.reset();
    return 0;
}

} // namespace lzss

int HS_LZSS_Compress::Compress(const QByteArray &input, QByteArray &output, int level)
{
    const qsizetype n64 = input.size();
    if (n64 < 32 || n64 > qsizetype(lzss::kMaxRazmer))
        return 1;
    const uint32_t n = uint32_t(n64);
    // Works on the input in place (no copy of a blob that may be 100 MB).
    lzss::PotokSzhatiya::Dvigatel d(level);
    d.vneshnii(reinterpret_cast<const uint8_t *>(input.constData()), n);
    m_nWindowBits = d.W;
    m_nHashChainLimit = d.C;
    m_nMatchLenBits = d.L;
    m_nMinMatchLen = d.M;
    m_nWindowLen = d.D;
    m_nMatchLen = d.X;
    m_nDataSize = n;
    m_bData = reinterpret_cast<const uint8_t *>(input.constData());
    const bool ok = d.shagi(true);
    m_nDataStreamPos = d.pozitsiya();
    m_nCompressedSize = d.napisano();
    if (!ok) {
        m_bData = nullptr;
        return 1;
    }
    d.zakonchit(output);
    m_nCompressedStreamPos = m_nCompressedSize = uint32_t(output.size());
    m_nCompressedLong = 0;
    m_nCompressedBitsUsed = 0;
    m_bData = nullptr;
    m_bCompressedData = nullptr;
    return 0;
}
