// The additional reports of the global-parameters tab: the list, add, delete, the
// export permission and the template designer. In network mode the list is that of
// DOP_OTCH; in local mode each report's template is the file named after it.
#include "admin/admin_window.h"

#include "admin/admin_link.h"
#include "admin/params_logic.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/params_reports.h"
#include "core/language.h"
#include "core/messages.h"
#include "platform/dialog_windows.h"
#include "report/report.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The row index doubles as the index into SpisDOA, because ListView_DopOtObnov adds one top-level
// row per entry in list order. With no current row the result is -1, which zapis turns into a null
// pointer.
int vybrannaya(QTreeWidget *v) { return v->currentItem() ? v->indexOfTopLevelItem(v->currentItem()) : -1; }

// The pointer still belongs to SpisDOA: it stays good while the list grows, but not after its
// entry is erased or the list is replaced.
TDOA *zapis(int row) { return row >= 0 && size_t(row) < SpisDOA.size() ? SpisDOA[size_t(row)].get() : nullptr; }

// Local mode: the template file of a report; false with the reason when it could not be written.
bool zapisatFail(const QString &name, const QByteArray &shablon, QString *oshibka)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves the previous template as it was.
    QSaveFile f(FailShablonaOtcheta(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(shablon) != shablon.size() || !f.commit()) {
        if (oshibka)
            *oshibka = f.errorString();
        return false;
    }
    return true;
}

} // namespace

// Tab_GlobNastr must exist before this call, since the group box is created on it. The designer
// button and the two menu actions get no text here.
void TAForm5::postroitDopOtchety(QHBoxLayout *ryad)
{
    GroupBox_DopOt = new QGroupBox(Tab_GlobNastr);
    GroupBox_DopOt->setObjectName(QStringLiteral("GroupBox_DopOt"));
    ryad->addWidget(GroupBox_DopOt, 2);
    auto *v = new QVBoxLayout(GroupBox_DopOt);
    auto *h = new QHBoxLayout;
    Button_AddDopOt = new QToolButton(GroupBox_DopOt);
    Button_AddDopOt->setObjectName(QStringLiteral("Button_AddDopOt"));
    Button_AddDopOt->setText(QStringLiteral("+"));
    Button_DelDopOt = new QToolButton(GroupBox_DopOt);
    Button_DelDopOt->setObjectName(QStringLiteral("Button_DelDopOt"));
    Button_DelDopOt->setText(QStringLiteral("−"));
    Button_DopOtA = new QPushButton(GroupBox_DopOt);
    Button_DopOtA->setObjectName(QStringLiteral("Button_DopOtA"));
    h->addWidget(Button_AddDopOt);
    h->addWidget(Button_DelDopOt);
    h->addStretch();
    h->addWidget(Button_DopOtA);
    v->addLayout(h);
    ListView_DopOt = new QTreeWidget(GroupBox_DopOt);
    ListView_DopOt->setObjectName(QStringLiteral("ListView_DopOt"));
    ListView_DopOt->setColumnCount(3);
    ListView_DopOt->setRootIsDecorated(false);
    ListView_DopOt->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_DopOt->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView_DopOt->headerItem()->setText(0, QString());
    ListView_DopOt->setColumnWidth(0, 30);
    ListView_DopOt->setColumnWidth(1, 220);
    v->addWidget(ListView_DopOt);

    PopupMenu_DopOt = new QMenu(this);
    PopupMenu_DopOt->setObjectName(QStringLiteral("PopupMenu_DopOt"));
    Menu_DopOt_Razr = PopupMenu_DopOt->addAction(QString());
    Menu_DopOt_Razr->setObjectName(QStringLiteral("Menu_DopOt_Razr"));
    Menu_DopOt_Zapr = PopupMenu_DopOt->addAction(QString());
    Menu_DopOt_Zapr->setObjectName(QStringLiteral("Menu_DopOt_Zapr"));

    connect(Button_AddDopOt, &QToolButton::clicked, this, &TAForm5::Button_AddDopOtClick);
    connect(Button_DelDopOt, &QToolButton::clicked, this, &TAForm5::Button_DelDopOtClick);
    connect(Button_DopOtA, &QPushButton::clicked, this, &TAForm5::Button_DopOtAClick);
    // The lambda drops the signal's item and column, because the designer command works on the
    // current row.
    connect(ListView_DopOt, &QTreeWidget::itemDoubleClicked, this, [this] { Button_DopOtAClick(); });
    // itemChanged also fires for text columns, so only column 0, the check box, is handled. The
    // ticked row is made current first because ListView_DopOtClick reads the current row: ticking
    // row 3 while row 1 is current would otherwise act on row 1.
    connect(ListView_DopOt, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *it, int col) {
        if (col == 0) {
            ListView_DopOt->setCurrentItem(it);
            ListView_DopOtClick();
        }
    });
    connect(Menu_DopOt_Razr, &QAction::triggered, this, &TAForm5::Menu_DopOt_RazrClick);
    connect(Menu_DopOt_Zapr, &QAction::triggered, this, &TAForm5::Menu_DopOt_ZaprClick);
    // A right click on a row selects it before the menu opens, as the menu commands act on the
    // current row. A click on empty space keeps the earlier selection. The point is in viewport
    // coordinates, hence the mapping through the viewport.
    connect(ListView_DopOt, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (QTreeWidgetItem *it = ListView_DopOt->itemAt(p))
            ListView_DopOt->setCurrentItem(it);
        PopupMenu_DopOt->popup(ListView_DopOt->viewport()->mapToGlobal(p));
    });
}

// The callback in svyazAdmin() takes precedence over the lookup by name, and a new object is made
// when the one used finds nothing. Callers can therefore dereference the result without a check.
report::ReportObject *TAForm5::Otchet(const QString &name)
{
    report::ReportObject *r = svyazAdmin().otchet ? svyazAdmin().otchet(name) : report::ReportObject::find(name);
    if (!r)
        r = new report::ReportObject(name, this);
    return r;
}

void TAForm5::ZagrDopOtchety()
{
    // Cleared before the read, so that a failed read leaves it false and SohrDopOtchetyBD then
    // removes no stored reports.
    DopOtchetyIzBD = false;
    if (RezhimBD == 2) {
        // The stored reports are the list: their ids are the rows Apply matches.
        Spisok<TDOA> l;
        QString o;
        // The rows are read into a local list and moved over only on success, so a failed read
        // leaves SpisDOA unchanged.
        if (ChitatDopOtchety(Soedinenie1(), l, &o)) {
            SpisDOA = std::move(l);
            DopOtchetyIzBD = true;
        } else {
            // Read while the window is made: the opening reports it, once.
            OshibkaOtkrytiya = o;
            return;
        }
    }
    ListView_DopOtObnov();
    ListClickAdm(0, ListView_DopOt);
}

void TAForm5::ListView_DopOtObnov()
{
    // Filling the rows emits itemChanged, which would run ListView_DopOtClick in the middle of the
    // refill. The signals stay blocked until the method returns.
    const QSignalBlocker b(ListView_DopOt);
    ListView_DopOt->clear();
    for (const auto &d : SpisDOA) {
        auto *it = new QTreeWidgetItem(ListView_DopOt);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, d->ISP ? Qt::Checked : Qt::Unchecked);
        it->setText(1, d->NAME);
        it->setText(2, TekstYaz(d->EXPORT ? 311 : 312));
    }
}

// Copies the check mark of the current row into its record. Izm is set only when the value
// differs, so a click that changes nothing does not cause a write on Apply.
void TAForm5::ListView_DopOtClick()
{
    const int row = vybrannaya(ListView_DopOt);
    TDOA *d = zapis(row);
    if (!d)
        return;
    const bool isp = ListView_DopOt->topLevelItem(row)->checkState(0) == Qt::Checked;
    if (isp != d->ISP)
        d->Izm = true;
    d->ISP = isp;
    ListClickAdm(row, ListView_DopOt);
}

void TAForm5::Exprt_DOA(int value)
{
    // The row is remembered before the refill, because clearing the list also drops the current
    // item.
    const int row = vybrannaya(ListView_DopOt);
    TDOA *d = zapis(row);
    if (!d)
        return;
    d->EXPORT = value != 0;
    d->Izm = true;
    ListView_DopOtObnov();
    ListClickAdm(row, ListView_DopOt);
    Zvuk();
}

void TAForm5::Menu_DopOt_RazrClick() { Exprt_DOA(1); }
void TAForm5::Menu_DopOt_ZaprClick() { Exprt_DOA(0); }

void TAForm5::Button_AddDopOtClick()
{
    platform::InputRequest r;
    r.caption = TekstYaz(313);
    r.label = TekstYaz(314);
    QString otvet;
    if (!platform::askText(r, &otvet))
        return;
    // Trimming comes before the checks, so " A " and "A" count as the same name. A blank answer
    // ends the command without a message.
    const QString name = otvet.trimmed();
    if (name.isEmpty())
        return;
    // The name also names the template file: it may not lead into another folder.
    if (!DopustimoeImyaOtcheta(name)) {
        Okno_mbOk(name + QStringLiteral(" - недопустимое наименование отчёта (символы / и \\ не допускаются)."),
                  true);
        return;
    }
    // Names must be unique because in local mode the name alone determines the template file.
    if (NaitiDopOtchet(name)) {
        Okno_mbOk(name + QStringLiteral(" - ") + TekstYaz(315), true);
        return;
    }
    auto d = std::make_unique<TDOA>();
    d->NAME = name;
    d->Izm = true;
    d->Shablon = report::ReportObject::builtInTemplate(QStringLiteral("frxReport_DOA_New"));
    // In local mode an existing file of that name is kept, and Button_DopOtAClick loads it later
    // in preference to the built-in template. In network mode nothing is stored yet: the record
    // waits with Izm set until SohrDopOtchetyBD.
    if (RezhimBD != 2 && !QFile::exists(FailShablonaOtcheta(name))) {
        // The settings reader keeps only reports whose template file exists.
        QString o;
        if (!zapisatFail(name, d->Shablon, &o)) {
            Okno_mbOk(FailShablonaOtcheta(name) + QStringLiteral(": ") + o, true);
            return;
        }
    }
    // The record joins the list only after its file could be written, so a failure leaves no entry
    // without a template file.
    SpisDOA.push_back(std::move(d));
    ListView_DopOtObnov();
    ListClickAdm(int(SpisDOA.size()) - 1, ListView_DopOt);
}

void TAForm5::Button_DelDopOtClick()
{
    const int row = vybrannaya(ListView_DopOt);
    TDOA *d = zapis(row);
    if (!d)
        return;
    if (!Okno_mbYes_No(TekstYaz(316) + QStringLiteral(" \"") + d->NAME + QStringLiteral("\" ") + TekstYaz(317), true))
        return;
    // A report added since the last Apply has no stored row to remove, so it only leaves the list.
    // For a stored one the server comes first, and a failure there keeps the entry.
    if (RezhimBD == 2 && d->ID >= 1) {
        QString o;
        if (!UdalitDopOtchet(Soedinenie1(), d->ID, &o)) {
            OknoOshibkiBD(o);
            return;
        }
    }
    SpisDOA.erase(SpisDOA.begin() + row);
    ListView_DopOtObnov();
}

void TAForm5::Button_DopOtAClick()
{
    const int row = vybrannaya(ListView_DopOt);
    TDOA *d = zapis(row);
    if (!d)
        return;
    // One report object serves the additional reports in turn: the template of the chosen one is
    // loaded into it and taken back as bytes after the design.
    report::ReportObject &r = *Otchet(QStringLiteral("frxReport_DOA"));
    const bool lokal = RezhimBD != 2;
    const QString fail = FailShablonaOtcheta(d->NAME);
    QString o;
    // Templates are fetched on first use, when the record holds none. The source is the file in
    // local mode and the database in network mode.
    if (d->Shablon.isEmpty() && d->ID >= 1) {
        if (lokal) {
            if (!DopustimoeImyaOtcheta(d->NAME) || !QFile::exists(fail))
                return;
            r.setStoreInForm(false);
            if (!r.loadFromFile(fail, &o)) {
                Okno_mbOk(o, true);
                return;
            }
            d->Shablon = r.saveToBytes();
        } else {
            if (!ChitatShablonDopOtcheta(Soedinenie1(), d->ID, d->Shablon, &o)) {
                OknoOshibkiBD(o);
                return;
            }
        }
    }
    // Only a stored report may come without a template (its blob is empty).
    if (d->Shablon.isEmpty() && !(d->ID >= 1 && !lokal))
        return;
    r.setStoreInForm(false);
    // A template this short is no template: the designer starts on an empty one.
    if (d->Shablon.size() < 101) {
        r.loadBuiltIn();
        r.setStoreInForm(false);
    } else if (!r.loadFromBytes(d->Shablon, &o)) {
        Okno_mbOk(o, true);
        return;
    }
    // In local mode the file has the last word: it is loaded over whatever came from memory, so a
    // change made to the file on disk is what the designer shows.
    if (lokal && DopustimoeImyaOtcheta(d->NAME) && QFile::exists(fail) && !r.loadFromFile(fail, &o)) {
        Okno_mbOk(o, true);
        return;
    }
    r.design(this);
    // The record is updated and marked changed whether or not anything was edited. It comes before
    // the file is written, so a failed save still keeps the new template in memory.
    d->Shablon = r.saveToBytes();
    d->Izm = true;
    if (lokal && DopustimoeImyaOtcheta(d->NAME) && !r.saveToFile(fail, &o))
        Okno_mbOk(fail + QStringLiteral(": ") + o, true);
    ListClickAdm(row, ListView_DopOt);
}

// First removes stored reports that are no longer listed, then writes the changed ones. It stops
// at the first failure, having reported it, and returns false.
bool TAForm5::SohrDopOtchetyBD()
{
    QSqlDatabase db = Soedinenie1();
    QString o;
    // Both conditions protect stored rows. A list that did not come from the database has no
    // matching ids, and an empty list would match nothing, so in either case the removal is
    // skipped.
    if (DopOtchetyIzBD && !SpisDOA.empty()) {
        std::vector<int> ids;
        for (const auto &d : SpisDOA)
            ids.push_back(d->ID);
        if (!UdalitDopOtchetyKrome(db, ids, &o)) {
            OknoOshibkiBD(o);
            return false;
        }
    }
    for (auto &d : SpisDOA) {
        if (!d->Izm)
            continue;
        // A failure keeps the report as it is, marked changed, for the next Apply.
        if (!SohrDopOtchet(db, *d, &o)) {
            OknoOshibkiBD(d->NAME + QStringLiteral(": ") + o);
            return false;
        }
        // The mark is cleared report by report: if the third write fails, the first two are not
        // written again on the next Apply.
        d->Izm = false;
    }
    return true;
}
