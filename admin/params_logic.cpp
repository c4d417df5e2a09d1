/*
 * Moves the administrator's option flags between globals, an array and a bit mask, and looks up
 * and checks report names. The order of kFlagi fixes the bit numbers, so moving an entry changes
 * the meaning of stored masks.
 */
#include "admin/params_logic.h"

#include "core/admin_params.h"
#include "core/app_state.h"

namespace {
// The globals in bit order.
uint8_t *const kFlagi[15] = {&IspParolA,     &IspKolDnNeVostA, &RazExprtSpisA, &RazExprtKartA, &RazExprtGrafA,
                             &IspSpisA,      &IspKartA,        &IspGrafA,      &IspGrafTOA,    &IzmenNTK_SIA,
                             &ZaprDopSprA,   &KromeNA,         &AutoZagrA,     &RazDanHoznA,   &RazExprtGrafTOA};
} // namespace

FlagiAdm FlagiIzGlobalnyh()
{
    FlagiAdm f{};
    for (int i = 0; i < 15; ++i)
        f[size_t(i)] = *kFlagi[i] != 0;
    return f;
}

void FlagiVGlobalnye(const FlagiAdm &f)
{
    for (int i = 0; i < 15; ++i)
        *kFlagi[i] = f[size_t(i)] ? 1 : 0;
}

// Flags 0 and 3 alone give 1 + 8 = 9.
int BVARIzFlagov(const FlagiAdm &f)
{
    int b = 0;
    for (int i = 0; i < 15; ++i)
        if (f[size_t(i)])
            b |= 1 << i;
    return b;
}

// The first match wins; the pointer still belongs to SpisDOA and is valid only while that entry
// exists.
const TDOA *NaitiDopOtchet(const QString &name)
{
    const QString u = name.toUpper();
    for (const auto &d : SpisDOA)
        if (d && d->NAME.toUpper() == u)
            return d.get();
    return nullptr;
}

bool DopustimoeImyaOtcheta(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

// PutProg is joined directly, so it has to bring its own trailing separator.
QString FailShablonaOtcheta(const QString &name) { return PutProg + name + QStringLiteral(".fr3"); }
