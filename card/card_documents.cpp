// Documents attached to the instrument: copies in the working folder, rows in the record.
#include "card/card_attach.h"
#include "card/card_form.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/instruments_db.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/dialog_windows.h"
#include "platform/private_folder.h"

#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QUrl>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <climits>

// Compares the shown name, not the stored one, ignoring letter case. It searches only SpisSI;
// documents already attached in the open card are compared by PrikrepitDok itself.
bool DublDokLokalno(const QString &imya)
{
    for (const auto &s : SpisSI)
        for (const AListSpisFl &f : s->SpisFl)
            if (f.NAME.toUpper() == imya.toUpper())
                return true;
    return false;
}

bool DublDokVBaze(const QString &imya)
{
    return KolDokumentovSImenem(Soedinenie1(), imya) > 0;
}

// The record changes only at the final push_back, so any refusal leaves r as it was. The copy is
// made before the size checks, which measure the copied file.
int PrikrepitDok(AListSI &r, const QString &putDok, const QString &opis, bool set, const ProverkaDublya &dubl)
{
    if (!SozdatPapkuFailov())
        return 444;
    const QString imya = BezopImyaFaila(putDok);
    if (imya.isEmpty())
        return 440;
    try {
        // Two names are kept: NAME is what the user sees, NameVR is the file in the working
        // folder. When act.pdf is taken, NAME stays act.pdf and NameVR becomes date-time digits
        // plus .pdf.
        QString hran = imya;
        // Another record's copy (or one attached earlier in this card) is never written over.
        bool zanyato = (dubl && dubl(imya)) || QFileInfo::exists(PutVPapke(imya));
        for (const AListSpisFl &f : r.SpisFl)
            zanyato = zanyato || f.NameVR.toUpper() == imya.toUpper();
        if (zanyato) {
            // suffix() gives the part after the last dot without the dot, so the dot is put back,
            // but not for a name that has no extension.
            const QString s = QFileInfo(imya).suffix();
            hran = ImyaPoVremeni(s.isEmpty() ? QString() : QLatin1Char('.') + s);
        }
        const QString cel = PutVPapke(hran);
        if (cel.isEmpty() || !KopirovatFail(putDok, cel))
            return 444;
        const qint64 razmer = RazmerFaila(cel);
        // The name needs at least 4 characters and the file at least 512 bytes: 511 is refused,
        // 512 passes.
        if (imya.size() < 4 || razmer < 512)
            return 440;
        // MaxFileDokA counts units of 1048576 bytes and applies in network mode only. The product
        // is taken in qint64 because 2048 units already exceed an int. The INT_MAX test holds in
        // both modes, since SIZE is stored as int.
        if ((set && razmer > qint64(MaxFileDokA) * 1048576) || razmer > INT_MAX)
            return 441;
        // The same document means equal name, letter case included, and equal size; contents are
        // not compared.
        for (const AListSpisFl &f : r.SpisFl)
            if (f.NAME == imya && f.SIZE == razmer)
                return 442;
        AListSpisFl d;
        d.DATAFL = TekVremya();
        d.NAME = imya;
        d.SIZE = int(razmer);
        d.OPIS = UdalKavychki(opis);
        d.NameVR = hran;
        d.Izm = true;
        r.SpisFl.push_back(d);
        return 0;
    } catch (...) {
        return 444;
    }
}

// Copies opened under their own names go to a folder of their own, so that they never
// replace a stored copy of another document in the working folder. The folder is this
// process's private one: no other user can plant a link in it.
static QString papkaOtkrytiya(const QString &imya)
{
    const QString p = platform::processTempFolder();
    // Either case gives an empty path, which callers must test for before touching a file.
    if (imya.isEmpty() || p.isEmpty())
        return {};
    return QDir(p).filePath(imya);
}

// The stored copy under NameVR stays in the working folder in both modes; only the copy made for
// opening is removed, and only in network mode.
bool UdalDok(AListSI &r, int i, bool set)
{
    if (i < 0 || i >= int(r.SpisFl.size()))
        return false;
    // Copied before the erase, because the entry is gone afterwards and the name is still needed
    // for the file.
    const QString imya = r.SpisFl[i].NAME;
    r.SpisFl.erase(r.SpisFl.begin() + i);
    r.Izm = true;
    if (set) {
        const QString p = papkaOtkrytiya(BezopImyaFaila(imya));
        if (!p.isEmpty())
            QFile::remove(p);
    }
    return true;
}

// Columns 1, 2 and 3 are date, name and description; any other column, such as the row number in
// 0, leaves the order alone. Equal entries keep their relative order.
void SortSpisFl(std::vector<AListSpisFl> &l, int kol, bool obr)
{
    if (kol < 1 || kol > 3)
        return;
    std::stable_sort(l.begin(), l.end(), [kol, obr](const AListSpisFl &a, const AListSpisFl &b) {
        int c = 0;
        if (kol == 1)
            c = a.DATAFL < b.DATAFL ? -1 : a.DATAFL > b.DATAFL ? 1 : 0;
        else
            c = QString::compare(kol == 2 ? a.NAME.toUpper() : a.OPIS.toUpper(),
                                 kol == 2 ? b.NAME.toUpper() : b.OPIS.toUpper(), Qt::CaseInsensitive);
        // Reversal uses c > 0 and not the negation of c < 0, so equal entries compare false both
        // ways, as stable_sort requires.
        return obr ? c > 0 : c < 0;
    });
}

// With soobshenie false the success message is left out, while a refusal is still shown. The
// nonzero result doubles as the number of the message text.
void TAForm2::SpeedButton_AddDokSIClik(bool soobshenie)
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    QLineEdit *opis = edit(QStringLiteral("Edit_OpisDokSI"));
    const int rez = PrikrepitDok(*RabZapSI, PutDok, opis ? opis->text() : QString(), RezhimBD == 2,
                                 RezhimBD == 2 ? ProverkaDublya(DublDokVBaze) : ProverkaDublya(DublDokLokalno));
    if (rez != 0) {
        Okno_mbOk(TekstYaz(rez), true);
        if (auto *b = findChild<QToolButton *>(QStringLiteral("Button_DokSI")))
            b->setFocus();
        return;
    }
    PokazatDokumenty();
    if (soobshenie)
        Okno_mbOk(TekstYaz(443), true);
    KartIzmen = true;
    Izmeneno();
}

// Rebuilds the rows so that row i shows SpisFl[i]. The handlers below use the selected row
// directly as an index, so call this after any change to the list's order or length.
void TAForm2::PokazatDokumenty()
{
    if (!RabZapSI)
        return;
    if (ListView_SpisFl->columnCount() < 4)
        ListView_SpisFl->setColumnCount(4);
    ListView_SpisFl->setRowCount(int(RabZapSI->SpisFl.size()));
    for (int i = 0; i < int(RabZapSI->SpisFl.size()); ++i) {
        const AListSpisFl &d = RabZapSI->SpisFl[i];
        const QStringList s{QString::number(i + 1), DataVremyaVStr(d.DATAFL),
                            d.NAME, d.OPIS};
        for (int k = 0; k < 4; ++k)
            ListView_SpisFl->setItem(i, k, new QTableWidgetItem(s[k]));
    }
}

// Gives the first fully selected row, or -1 when there is none.
static int vybrannyiDok(QTableWidget *t)
{
    const QModelIndexList v = t->selectionModel() ? t->selectionModel()->selectedRows() : QModelIndexList();
    return v.isEmpty() ? -1 : v.first().row();
}

void TAForm2::Button_DokSIClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    platform::OpenFileRequest z;
    z.filter = QStringLiteral("All files (*)");
    // The dialog starts in the folder of the file chosen last, if there was one.
    z.folder = PutDok.isEmpty() ? QString() : QFileInfo(PutDok).absolutePath();
    QString put;
    if (platform::askOpenFile(z, &put) && !put.isEmpty()) {
        PutDok = put;
        edit(QStringLiteral("Edit_DokSI"))->setText(put);
    } else {
        edit(QStringLiteral("Edit_DokSI"))->clear();
    }
    edit(QStringLiteral("Edit_OpisDokSI"))->clear();
    Zvuk();
}

void TAForm2::SpeedButton_RedDokSIClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    const int s = vybrannyiDok(ListView_SpisFl);
    if (s < 0 || s >= int(RabZapSI->SpisFl.size()))
        return;
    // Only the description is edited; the file and both of its names stay as they are.
    RabZapSI->SpisFl[s].OPIS = UdalKavychki(edit(QStringLiteral("Edit_OpisDokSI"))->text());
    RabZapSI->SpisFl[s].Izm = true;
    RabZapSI->Izm = true;
    PokazatDokumenty();
    ListView_SpisFl->selectRow(s);
    KartIzmen = true;
    Izmeneno();
    Zvuk();
}

void TAForm2::SpeedButton_DelDokSIClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    const int s = vybrannyiDok(ListView_SpisFl);
    if (s < 0 || s >= int(RabZapSI->SpisFl.size()))
        return;
    // The question appears only when Pok_Pedpr is on; otherwise the document is removed at once.
    // It shows NAME, so it has to come before the removal.
    if (Pok_Pedpr && !Okno_mbYes_No(TekstYaz(445) + QLatin1Char(' ') + RabZapSI->SpisFl[s].NAME + QLatin1Char(' ') +
                                        TekstYaz(446) + QLatin1Char(' ') + RabZapSI->Naim_SI + QStringLiteral(" ?"),
                                    true))
        return;
    UdalDok(*RabZapSI, s, RezhimBD == 2);
    edit(QStringLiteral("Edit_DokSI"))->clear();
    edit(QStringLiteral("Edit_OpisDokSI"))->clear();
    PokazatDokumenty();
    KartIzmen = true;
    Izmeneno();
    Zvuk();
}

void TAForm2::ListView_SpisFlColumnClick(int kol)
{
    const int s = vybrannyiDok(ListView_SpisFl);
    if (!RabZapSI || RabZapSI->SpisFl.empty() || s < 0 || s >= int(RabZapSI->SpisFl.size()))
        return;
    // A copy, not a reference, because sorting moves other entries into this position.
    const AListSpisFl byl = RabZapSI->SpisFl[s];
    // Must run before SortKolonkaIstr is updated. A new column starts ascending; further clicks on
    // it switch between descending and ascending.
    SortObr = SortKolonkaIstr == kol ? (SortObr ? 0 : 1) : 0;
    SortKolonkaIstr = uint8_t(kol);
    SortSpisFl(RabZapSI->SpisFl, kol, SortObr != 0);
    PokazatDokumenty();
    ListClickDan(0, ListView_SpisFl);
    // Finds the formerly selected document at its new row by date and name; when two match, the
    // first one is taken.
    for (int i = 0; i < int(RabZapSI->SpisFl.size()); ++i)
        if (RabZapSI->SpisFl[i].DATAFL == byl.DATAFL && RabZapSI->SpisFl[i].NAME == byl.NAME) {
            ListClickDan(i, ListView_SpisFl);
            break;
        }
}

// The source depends on where the document lives. In local mode, or while ID_FL is below 1, it is
// the file in the working folder; otherwise the contents are read through the database connection
// into the private folder.
QString PutOtkrytiyaDok(const AListSpisFl &d, bool set)
{
    const QString vr = PutVPapke(BezopImyaFaila(d.NameVR));
    const QString imya = papkaOtkrytiya(BezopImyaFaila(d.NAME));
    if (!set || d.ID_FL < 1) {
        if (!vr.isEmpty() && QFileInfo::exists(vr))
            return (!imya.isEmpty() && platform::copyFileNoFollow(vr, imya)) ? imya : vr;
        // Fallback for network mode when nothing exists under NameVR: a working-folder file called
        // NAME. Local mode gives an empty path here.
        const QString poImeni = PutVPapke(BezopImyaFaila(d.NAME));
        return (set && !poImeni.isEmpty() && QFileInfo::exists(poImeni)) ? poImeni : QString();
    }
    if (imya.isEmpty())
        return {};
    try {
        QByteArray dannye;
        if (!ChitatDokument(Soedinenie1(), d.ID_FL, dannye))
            return {};
        if (!platform::writeFileNoFollow(imya, dannye))
            return {};
        return imya;
    } catch (...) {
        return {};
    }
}

void TAForm2::ListView_SpisFlDblClick()
{
    const int s = vybrannyiDok(ListView_SpisFl);
    if (!RabZapSI || s < 0 || s >= int(RabZapSI->SpisFl.size()))
        return;
    const QString p = PutOtkrytiyaDok(RabZapSI->SpisFl[s], RezhimBD == 2);
    if (p.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(p));
    Zvuk();
}

void TAForm2::SplitterExH_DokMoved()
{
    // The document group snaps to its limits: above 350 it takes 400, below 140 it takes 140.
    auto *split = findChild<QSplitter *>(QStringLiteral("SplitterExH_Dok"));
    if (!split || split->count() < 2)
        return;
    QList<int> r = split->sizes();
    const int vsego = r[0] + r[1];
    int h = r[1];
    if (h > 350)
        h = kDokMax;
    else if (h < kDokMin)
        h = kDokMin;
    // The group cannot exceed the space both panes share. With kDokMin at 140, sizes 700 and 100
    // become 660 and 140, while 60 and 50 become 0 and 110.
    h = std::min(h, vsego);
    if (h != r[1])
        split->setSizes({vsego - h, h});
}
