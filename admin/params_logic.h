#pragma once
// The administrator's parameters without widgets: the option flags in the bit
// order of UPR_ADM.BVAR, and the checks of the additional-report list.
#include "core/doa.h"
#include "core/records.h"

#include <QString>
#include <array>
#include <cstdint>

// The 15 option flags, bit 0 (password for all programs) to bit 14.
using FlagiAdm = std::array<bool, 15>;
FlagiAdm FlagiIzGlobalnyh();
void FlagiVGlobalnye(const FlagiAdm &f);
// The sum of 2^bit over the flags that are set; higher bits 0.
int BVARIzFlagov(const FlagiAdm &f);

// The report of SpisDOA with that name, compared in upper case; nullptr when none.
const TDOA *NaitiDopOtchet(const QString &name);
// Whether a name may become a report: not empty, and usable as the file name of its
// template in the program folder (no folder separators, not "." or "..").
bool DopustimoeImyaOtcheta(const QString &name);
// Local mode: where a report's template lives.
QString FailShablonaOtcheta(const QString &name);
