/*
 * Moves runs of AListSI fields to and from a binary stream, each run having one writing and one
 * reading function. No field name or tag goes with the values, so a reader must take them in
 * exactly the order and types its writer used. Both functions of a pair walk the same
 * member-pointer tables, which keeps the runs of like-typed fields in step; the fields written out
 * by hand have to be matched by eye.
 */
#include "core/si_fields.h"

using localfile::Reader;
using localfile::Writer;

namespace sifields {

namespace {

using PoleID = int AListSI::*;
// The order of entries here and in the tables below is the order in the stream. A reordered or
// longer table still round-trips, but data stored earlier would then be read into the wrong
// fields.
const PoleID kIds10[] = {&AListSI::ID_NS, &AListSI::ID_TS, &AListSI::ID_KS,  &AListSI::ID_GR,
                         &AListSI::ID_KTS, &AListSI::ID_VI, &AListSI::ID_SP, &AListSI::ID_MU,
                         &AListSI::ID_FR_OTV, &AListSI::ID_SS};
const PoleID kIds5[] = {&AListSI::ID_M_POV, &AListSI::ID_VP, &AListSI::ID_MP, &AListSI::ID_FR_POV,
                        &AListSI::ID_Z};
const PoleID kIdsR[] = {&AListSI::ID_R1, &AListSI::ID_R2, &AListSI::ID_R3};
const PoleID kDni3[] = {&AListSI::DAT_IZG, &AListSI::DAT_EXPL, &AListSI::DAT_ZAMEN};
QString AListSI::*const kNomera[] = {&AListSI::ZAV_NOM, &AListSI::PASPORT, &AListSI::INV_NOM,
                                     &AListSI::NOMEN_NOM};

} // namespace

void ZapisatSpravki(Writer &w, AListSI &r)
{
    w.i32(r.ID_M);
    for (PoleID p : kIds10)
        w.i32(r.*p);
    w.text(r.PRIM, 299);
}

void ChitatSpravki(Reader &r, AListSI &s)
{
    s.ID_M = r.i32();
    for (PoleID p : kIds10)
        s.*p = r.i32();
    s.PRIM = r.text();
}

void ZapisatNomera(Writer &w, AListSI &r)
{
    for (auto p : kNomera)
        w.text(r.*p, 29);
    w.i32(r.ID_M_IZG);
}

void ChitatNomera(Reader &r, AListSI &s)
{
    for (auto p : kNomera)
        s.*p = r.text();
    s.ID_M_IZG = r.i32();
}

void ZapisatPoverkuRemont(Writer &w, AListSI &r)
{
    for (PoleID p : kDni3)
        w.i32(r.*p);
    w.f64(r.NACH_STOIM);
    w.i32(r.DAT_POV);
    w.i32(r.PERIOD);
    w.f64(r.STOIM_POV);
    for (PoleID p : kIds5)
        w.i32(r.*p);
    w.text(r.N_PROTOKL, 29);
    w.i32(r.ID_VK);
    w.text(r.N_KLEYMA, 49);
    w.i32(r.ID_PR);
    w.i32(r.DAT_REM);
    w.i32(r.ID_M_REM);
    w.f64(r.STOIM_REM);
    w.text(r.OPIS_REM, 299);
    for (PoleID p : kIdsR)
        w.i32(r.*p);
    // The flag goes out even when it is false, because the reader decides by it whether slots
    // follow.
    w.u8(r.PROV_TO);
    if (!r.PROV_TO)
        return;
    // The slot count is not stored, so a different kSlotovTO changes the layout.
    for (int i = 0; i < kSlotovTO; ++i) {
        w.u8(r.ISP_TO[i]);
        w.i32(r.DAT_TO[i]);
        w.i32(r.PER_TO[i]);
        w.f64(r.OBEM_TO[i]);
        w.f64(r.STOIM_TO[i]);
    }
}

void ChitatPoverkuRemont(Reader &r, AListSI &s)
{
    for (PoleID p : kDni3)
        s.*p = r.i32();
    s.NACH_STOIM = r.f64();
    s.DAT_POV = r.i32();
    s.PERIOD = r.i32();
    s.STOIM_POV = r.f64();
    for (PoleID p : kIds5)
        s.*p = r.i32();
    s.N_PROTOKL = r.text();
    s.ID_VK = r.i32();
    s.N_KLEYMA = r.text();
    s.ID_PR = r.i32();
    s.DAT_REM = r.i32();
    s.ID_M_REM = r.i32();
    s.STOIM_REM = r.f64();
    s.OPIS_REM = r.text();
    for (PoleID p : kIdsR)
        s.*p = r.i32();
    s.PROV_TO = r.u8() != 0;
    // With the flag clear the slot arrays of s keep whatever they held before the call.
    if (!s.PROV_TO)
        return;
    for (int i = 0; i < kSlotovTO; ++i) {
        s.ISP_TO[i] = r.u8() != 0;
        s.DAT_TO[i] = r.i32();
        s.PER_TO[i] = r.i32();
        s.OBEM_TO[i] = r.f64();
        s.STOIM_TO[i] = r.f64();
    }
}

void ZapisatFoto(Writer &w, AListSI &r, int limit)
{
    w.i32(r.ID_FOT);
    w.text(r.NAME_fl, limit);
    w.text(r.NameVR_fl, limit);
    w.i32(r.SIZE_fl);
}

void ChitatFoto(Reader &r, AListSI &s)
{
    s.ID_FOT = r.i32();
    s.NAME_fl = r.text();
    s.NameVR_fl = r.text();
    s.SIZE_fl = r.i32();
}

} // namespace sifields
