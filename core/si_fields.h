#pragma once
// Groups of instrument fields that the data file and the history file store alike.
// The two layouts order the other fields differently, so only these runs are shared.
#include "core/local_file.h"
#include "core/records.h"

namespace sifields {

// ID_M, the ten reference IDs (ID_NS .. ID_SS) and PRIM.
void ZapisatSpravki(localfile::Writer &w, AListSI &r);
void ChitatSpravki(localfile::Reader &r, AListSI &s);

// The four numbers (ZAV_NOM .. NOMEN_NOM) and ID_M_IZG.
void ZapisatNomera(localfile::Writer &w, AListSI &r);
void ChitatNomera(localfile::Reader &r, AListSI &s);

// From DAT_IZG through the verification, repair and R fields to PROV_TO and, when it is
// set, the maintenance slots.
void ZapisatPoverkuRemont(localfile::Writer &w, AListSI &r);
void ChitatPoverkuRemont(localfile::Reader &r, AListSI &s);

// ID_FOT, the photo's two names (cut to `limit`) and SIZE_fl.
void ZapisatFoto(localfile::Writer &w, AListSI &r, int limit);
void ChitatFoto(localfile::Reader &r, AListSI &s);

} // namespace sifields
