/*
 * Keeps the earlier instrument states of SpisIstor in a binary file and restores one of them onto
 * a live record. A blob is a version tag, a count and the states one after another; ZapisatSost
 * and ChitatPolyaSost define the layout of a state and must change together. Loading parses into a
 * separate list and replaces SpisIstor only after the whole blob has been read, while saving sorts
 * the list before building the blob. The Tiho and Zapisat forms return a bare reason, which
 * ZagrIstor and SohrIstor wrap into a message. Rollback uses the same state layout in memory, so
 * it covers the same stored fields as the file.
 */
#include "core/history_file.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/local_file_guard.h"
#include "core/si_fields.h"

#include <QFile>
#include <algorithm>
#include <new>

using localfile::Reader;
using localfile::Writer;

namespace {

// The field order differs from the data file: DAT_IZM comes second, Strih after ID_M_IZG.
void ZapisatSost(Writer &w, AListSI &r)
{
    // Nothing in the blob names a field, so ChitatPolyaSost must read in this same order; one
    // field added on one side only would shift everything after it. The numbers given to text()
    // are length limits, and the cut is made in the record itself, which is why the record is not
    // const.
    w.i32(r.ID_SI);
    w.f64(r.DAT_IZM);
    w.i32(r.ID_SIA);
    w.text(r.COMP, 19);
    w.i32(r.ID_U);
    w.i32(r.ID_H);
    w.text(r.NmHoz, 199);
    sifields::ZapisatSpravki(w, r);
    sifields::ZapisatNomera(w, r);
    w.text(r.Strih, 29);
    sifields::ZapisatPoverkuRemont(w, r);
    sifields::ZapisatFoto(w, r, 199);
    w.i32(r.OTPEMAIL);
}

// The fields of a state, read over whatever `s` holds.
void ChitatPolyaSost(Reader &r, AListSI &s)
{
    s.ID_SI = r.i32();
    s.DAT_IZM = r.f64();
    s.ID_SIA = r.i32();
    s.COMP = r.text();
    s.ID_U = r.i32();
    s.ID_H = r.i32();
    s.NmHoz = r.text();
    sifields::ChitatSpravki(r, s);
    sifields::ChitatNomera(r, s);
    s.Strih = r.text();
    sifields::ChitatPoverkuRemont(r, s);
    sifields::ChitatFoto(r, s);
    s.OTPEMAIL = r.i32();
}

void ChitatSost(Reader &r, AListSI &s)
{
    // The reset gives starting values to the fields the history does not hold; the read then
    // replaces only the stored ones.
    NovSI(s, false);
    s.ZagrPol = false;
    ChitatPolyaSost(r, s);
}

qsizetype MinSost()
{
    // Measured once by writing a fresh record, so the figure follows the layout when ZapisatSost
    // changes. Razobrat uses it as the least room a state can take.
    static const qsizetype n = [] {
        Writer w;
        AListSI r;
        NovSI(r, false);
        ZapisatSost(w, r);
        return w.blob().size();
    }();
    return n;
}

void SortIstor()
{
    // Stable, so states that compare equal keep their order from one save to the next. The
    // comparison dereferences both entries, so the list must hold no null pointer here.
    std::stable_sort(SpisIstor.begin(), SpisIstor.end(),
                     [](const auto &a, const auto &b) { return SravDatIzmUbyv(*a, *b) < 0; });
}

QByteArray PostroitBlobIstor(bool shagi)
{
    Writer w;
    // Only an estimate to spare regrowth while writing; a wrong guess does not change the result.
    w.reserve(qsizetype(64) + qsizetype(SpisIstor.size()) * 700);
    w.versiya();
    const qsizetype mesto = w.pos();
    // The count is written as 0 and replaced after the loop, because null entries are skipped:
    // five entries with one null must give 4, or the reader would expect a state that is not
    // there.
    w.i32(0);
    int zapisano = 0;
    for (size_t i = 0; i < SpisIstor.size(); ++i) {
        if (!SpisIstor[i])
            continue;
        ZapisatSost(w, *SpisIstor[i]);
        ++zapisano;
        if (shagi)
            GaugeShag();
    }
    w.zamenitI32(mesto, zapisano);
    w.konec();
    return w.zabrat();
}

// Sorts the outcome into three: a tag that cannot be read is damage, a readable but unknown tag is
// another version, and the rest depends on the states. Both accepted versions are read with the
// same field order.
RazborIstor Razobrat(const QByteArray &blob, SpisokSI &out, bool shagi)
{
    out.clear();
    Reader r(blob);
    const QByteArray teg = r.versiya();
    if (!r.ok())
        return RazborIstor::Povrezhden;
    if (teg != "2.3n" && teg != "2.3m")
        return RazborIstor::ChuzhayaVersiya;
    const int n = r.i32();
    // The count is checked before memory is reserved for it. If the least state took 200 bytes, a
    // count of 10 with 1500 bytes left would be refused. The product is taken in 64 bits so that a
    // huge count cannot wrap round and pass.
    if (!r.ok() || n < 0 || qint64(n) * MinSost() > qint64(r.ostatok()))
        return RazborIstor::Povrezhden;
    if (shagi && n > 0)
        GaugeStart(n);
    out.reserve(size_t(n));
    for (int i = 0; i < n && r.ok(); ++i) {
        auto s = std::make_unique<AListSI>();
        ChitatSost(r, *s);
        out.push_back(std::move(s));
        if (shagi)
            GaugeShag();
    }
    // Stops the gauge before the result is checked, so a read that broke off halfway closes it
    // too.
    if (shagi && n > 0)
        GaugeStop();
    if (!r.ok()) {
        // States read before the break are dropped, so the caller gets a whole list or an empty
        // one.
        out.clear();
        return RazborIstor::Povrezhden;
    }
    return RazborIstor::Ok;
}

} // namespace

RazborIstor RazobratBlobIstor(const QByteArray &blob, SpisokSI &out) { return Razobrat(blob, out, false); }

QByteArray BlobIstor() { return PostroitBlobIstor(false); }

bool ZagrIstorTiho(QString *prichina, QString *kopiya)
{
    const QString path = PutProg + QStringLiteral("istoriy.ini");
    // Barred from writing until it is read whole.
    localfile::PopytkaChteniya popytka(path);
    // Common exit for the failures: it passes on the reason and the name of the copy, and leaves
    // the file barred because prochitan() is not called.
    auto neProchitan = [&](const QString &pr) {
        const QString k = popytka.neProchitan(pr);
        if (prichina)
            *prichina = pr;
        if (kopiya)
            *kopiya = k;
        return false;
    };
    QByteArray blob;
    QString pr;
    const localfile::ReadResult chteno = localfile::ReadLocalFile(path, &blob, &pr);
    if (chteno == localfile::ReadResult::Missing) {
        // A missing file counts as read, which lifts the bar and lets a later save create it.
        popytka.prochitan();
        return true;
    }
    if (chteno != localfile::ReadResult::Ok)
        return neProchitan(pr);
    SpisokSI novye;
    RazborIstor razbor = RazborIstor::Povrezhden;
    try {
        razbor = Razobrat(blob, novye, true);
    } catch (const std::bad_alloc &) {
        // The partial list and the blob are released before the message is built, since that needs
        // memory too. The gauge is stopped here because the exception skipped the stop in
        // Razobrat.
        novye = SpisokSI{};
        blob = QByteArray();
        GaugeStop();
        return neProchitan(localfile::TekstPrichiny(localfile::ReadResult::NoMemory));
    }
    if (razbor == RazborIstor::Povrezhden)
        return neProchitan(QStringLiteral("файл повреждён: его содержимое обрывается или испорчено"));
    if (razbor == RazborIstor::ChuzhayaVersiya) {
        // Razobrat does not return the tag, so it is read again from the start of the blob for the
        // message.
        const QString teg = QString::fromLatin1(localfile::Reader(blob).versiya());
        SpisIstor.clear();
        return neProchitan(QStringLiteral("файл другой версии («%1»); программа читает версии «2.3n» и «2.3m»").arg(teg));
    }
    // The raw bytes are no longer needed and are freed before the names are filled, which keeps
    // the peak of memory lower.
    blob = QByteArray();
    {
        // Lives only for this block, around the ZapolnNazvSI calls.
        IndeksNazvSpr indeks;
        for (auto &s : novye)
            ZapolnNazvSI(*s);
    }
    SpisIstor = std::move(novye);
    PoslIDIstor = MaxID_Istor();
    SortIstor();
    popytka.prochitan();
    return true;
}

QString TekstOshibkiChteniyaIstor(const QString &prichina, const QString &kopiya)
{
    return localfile::TekstNeprochitannogo(localfile::VidFaila::Istoriya, PutProg + QStringLiteral("istoriy.ini"),
                                           prichina, kopiya);
}

QString TekstOshibkiZapisiIstor(bool toIni, const QString &prichina)
{
    // The file must be chosen by the same rule as in ZapisatIstor, or the message would name the
    // wrong one.
    const QString path = PutProg + (toIni ? QStringLiteral("istoriy.ini") : QStringLiteral("istoriy.res"));
    return TekstYaz(391) + QLatin1Char('\r') + kPole15 + path + QStringLiteral(": ") + prichina;
}

bool ZagrIstor(QString *soobshenie)
{
    QString prichina, kopiya;
    if (ZagrIstorTiho(&prichina, &kopiya))
        return true;
    if (soobshenie)
        *soobshenie = TekstOshibkiChteniyaIstor(prichina, kopiya);
    return false;
}

bool ZapisatIstor(bool toIni, QString *prichina, bool iPustoi)
{
    // True here means there was nothing to do, not that a file was written: an empty list without
    // iPustoi leaves an existing file alone, and so does an empty PutProg.
    if ((SpisIstor.empty() && !iPustoi) || PutProg.isEmpty())
        return true;
    const QString path = PutProg + (toIni ? QStringLiteral("istoriy.ini") : QStringLiteral("istoriy.res"));
    if (SpisIstor.empty()) {
        // No states left: no file, which reads as an empty history. A file that could not
        // be read is not removed either.
        QString zapret;
        // QFile::remove knows nothing of the bar on unread files, so it has to be asked about
        // before the removal.
        if (localfile::ZapisZapreshena(path, &zapret)) {
            if (prichina)
                *prichina = QStringLiteral("файл не был прочитан полностью (%1) и оставлен как есть").arg(zapret);
            return false;
        }
        // A file that is already absent is the wanted result, so it counts as success.
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        if (prichina)
            *prichina = QStringLiteral("файл не удалось удалить");
        return false;
    }
    SortIstor();
    const QByteArray blob = PostroitBlobIstor(true);
    return localfile::WriteLocalFile(path, blob, prichina);
}

bool SohrIstor(bool toIni, bool iPustoi, QString *soobshenie)
{
    QString prichina;
    if (ZapisatIstor(toIni, &prichina, iPustoi))
        return true;
    if (soobshenie)
        *soobshenie = TekstOshibkiZapisiIstor(toIni, prichina);
    return false;
}

void VosstanovitSostoyanie(AListSI &cel, const AListSI &sost)
{
    // Exactly the fields the history file keeps, through its own writer and reader.
    AListSI kopiya;
    // Works on a copy because ZapisatSost cuts long texts in the record it writes, and the
    // archived state must stay as it is.
    NovSI(kopiya, false);
    KopirZapSI(kopiya, sost, false);
    Writer w;
    // A bare state without version tag or count; ChitatPolyaSost reads just that.
    ZapisatSost(w, kopiya);
    const QByteArray blob = w.zabrat();
    // Saved now because the read below overwrites them with the archived values. DAT_IZM is not
    // among them, so `cel` ends with the stamp of `sost`.
    const int idSI = cel.ID_SI, idSIA = cel.ID_SIA;
    const QString comp = cel.COMP;
    Reader r(blob);
    // ChitatSost would not do here: its NovSI call would reset the fields of `cel` that the
    // history does not hold.
    ChitatPolyaSost(r, cel);
    cel.ID_SI = idSI;
    cel.ID_SIA = idSIA;
    cel.COMP = comp;
    // The display texts belong with the reference ids the state gave back.
    for (QString AListSI::*t : {&AListSI::Naim_SI, &AListSI::Tip_SI, &AListSI::Kod_SI, &AListSI::GosR,
                                &AListSI::Kat_SI, &AListSI::Vid_SI, &AListSI::Sfer_Prim, &AListSI::Mest_ust,
                                &AListSI::Otvets, &AListSI::Sost_SI, &AListSI::Mest_Izg, &AListSI::Mest_Pov,
                                &AListSI::KodPov, &AListSI::VidPov, &AListSI::MetodPov, &AListSI::FIO_Pov,
                                &AListSI::Zakl_Pov, &AListSI::VidKleym, &AListSI::Prich_Rem, &AListSI::Mest_Rem,
                                &AListSI::Reserv1, &AListSI::Reserv2, &AListSI::Reserv3})
        cel.*t = sost.*t;
}
