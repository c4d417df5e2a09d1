// The event-log tab: the log from the server (network mode) or from log.ini (local
// mode), limited to one user on request, sorted by a column and printed.
#include "admin/admin_window.h"

#include "admin/admin_link.h"
#include "admin/admin_state.h"
#include "admin/eventlog_logic.h"
#include "admin/list_model.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/event_log.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "report/exports.h"
#include "report/report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the tab without loading anything; the first reading comes from PageControlChange. The
// model keeps no rows of its own but reads SpisLog through the two functions given to it, so
// whoever changes SpisLog must call ModelLog->obnovit() afterwards.
void TAForm5::postroitLog()
{
    Tab_Logi = new QWidget(PageControl);
    Tab_Logi->setObjectName(QStringLiteral("Tab_Logi"));
    PageControl->addTab(Tab_Logi, QString());
    auto *v = new QVBoxLayout(Tab_Logi);
    auto *h = new QHBoxLayout;
    ComboBox_Log = new QComboBox(Tab_Logi);
    ComboBox_Log->setObjectName(QStringLiteral("ComboBox_Log"));
    ComboBox_Log->setEditable(false);
    ComboBox_Log->setMaxVisibleItems(25);
    ComboBox_Log->setMinimumWidth(250);
    Button_ObnovLog = new QToolButton(Tab_Logi);
    Button_ObnovLog->setObjectName(QStringLiteral("Button_ObnovLog"));
    Button_ObnovLog->setText(QStringLiteral("⟳"));
    Button_ObnovLog->setToolTip(QStringLiteral(" Корректировать "));
    Button_PechLog = new QPushButton(Tab_Logi);
    Button_PechLog->setObjectName(QStringLiteral("Button_PechLog"));
    h->addWidget(ComboBox_Log);
    h->addWidget(Button_ObnovLog);
    h->addStretch();
    h->addWidget(Button_PechLog);
    v->addLayout(h);

    ModelLog = new ModelSpiska(
        {QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("ID программы"), QStringLiteral("ФИО"),
         QStringLiteral("Событие")},
        [] { return int(SpisLog.size()); },
        [](int row, int col, int role) -> QVariant {
            // The row is not checked here. It is valid as long as the model's row count and
            // SpisLog agree, which is why each change of the list is followed by obnovit().
            const AListLog &l = *SpisLog[size_t(row)];
            if (role == Qt::TextAlignmentRole && col >= 1 && col <= 3)
                return int(Qt::AlignCenter);
            if (role != Qt::DisplayRole)
                return {};
            switch (col) {
            case 0: return QString::number(row + 1);
            case 1: return VremyaLoga(l.Vremya);
            case 2: return l.Comp;
            case 3: return l.Polz;
            case 4: return l.Deistvie;
            default: return {};
            }
        },
        this);
    ListView_Log = new QTableView(Tab_Logi);
    ListView_Log->setObjectName(QStringLiteral("ListView_Log"));
    ListView_Log->setModel(ModelLog);
    ListView_Log->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_Log->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_Log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_Log->verticalHeader()->hide();
    ListView_Log->setShowGrid(true);
    // Each triple holds the starting, least and greatest width of a column in pixels. Column 1
    // starts at 130 and may go from 70 to 200.
    const int shir[5][3] = {{30, 20, 50}, {130, 70, 200}, {90, 50, 150}, {120, 100, 300}, {470, 200, 700}};
    for (int i = 0; i < 5; ++i)
        ListView_Log->setColumnWidth(i, shir[i][0]);
    // Each column keeps to its least and greatest width.
    connect(ListView_Log->horizontalHeader(), &QHeaderView::sectionResized, this, [this, shir](int i, int, int w) {
        if (i < 0 || i >= 5)
            return;
        // Setting the width raises sectionResized again, and the comparison below ends that second
        // round. If column 1 is dragged to 250, c is 200 and is set; the next call gets w = 200,
        // finds c equal to it and stops. The lambda holds its own copy of shir, since the array is
        // local to the building method.
        const int c = std::clamp(w, shir[i][1], shir[i][2]);
        if (c != w)
            ListView_Log->setColumnWidth(i, c);
    });
    v->addWidget(ListView_Log, 1);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // refilling the box in ZagrLog does not start another load. Choosing the same item again does
    // reload the log.
    connect(ComboBox_Log, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox_LogChange(); });
    connect(Button_ObnovLog, &QToolButton::clicked, this, [this] { ComboBox_LogChange(); });
    connect(Button_PechLog, &QPushButton::clicked, this, &TAForm5::Button_PechLogClick);
    connect(ListView_Log->horizontalHeader(), &QHeaderView::sectionClicked, this, &TAForm5::ListView_LogColumnClick);
}

// Reloads SpisLog from the start and selects its last row. The filter is an index in ComboBox_Log:
// 0 for everyone, above 0 for the user whose name the box shows. It has an effect in network mode
// only; local mode reads the whole of log.ini.
void TAForm5::ZagrLog(int filter)
{
    // The model is told of the emptied list at once, before the reading. An error box further down
    // lets the window repaint, and the table must not ask for rows that are gone.
    OchistSpisok(SpisLog);
    ModelLog->obnovit();
    if (RezhimBD != 2) {
        ChitatLogLokal(PutProg + QStringLiteral("log.ini"), SpisLog);
    } else {
        QSqlDatabase db = Soedinenie1();
        QString o;
        // Item 0 ("Все") means every user; another item the user it names.
        const QString polz = ComboBox_Log->currentText();
        const bool poPolz = filter > 0;
        QStringList imena;
        // The user names are read anew with each load. If that fails, the box keeps its old items
        // and the log is still read with the name taken above.
        if (!ChitatImenaPolzovatelei(db, imena, &o)) {
            Okno_mbOk(o, true);
        } else {
            // The box sends no signals while its items are cleared and added again.
            const QSignalBlocker b(ComboBox_Log);
            ComboBox_Log->clear();
            ComboBox_Log->addItem(TekstYaz(510));
            ComboBox_Log->addItems(imena);
            // The choice is restored by name because a user's index may have moved in the fresh
            // list. If the name is gone, findText gives -1 and the box shows no choice, though the
            // log is still read for that name. A negative filter also leaves the box without a
            // choice.
            ComboBox_Log->setCurrentIndex(filter > 0 ? ComboBox_Log->findText(polz, Qt::MatchExactly | Qt::MatchCaseSensitive)
                                                     : (filter == 0 ? 0 : -1));
        }
        std::vector<StrokaLogaBD> rows;
        const bool ok = ChitatLogBD(db, poPolz, polz, rows, &o);
        // The rows that were delivered are taken over even if the reading reported a failure; the
        // message follows after the loop.
        for (const StrokaLogaBD &s : rows) {
            auto l = std::make_unique<AListLog>();
            l->Vremya = s.vrem;
            l->Comp = s.namecomp;
            l->Polz = s.fiokr;
            l->Deistvie = TekstSobytiya(s.kod);
            // The additional name is joined to the event text for four codes: after an arrow for
            // 2, 4 and 8, after a dash for 5. With other codes it is dropped.
            if (!s.imyaDop.isEmpty()) {
                if (s.kod == 2 || s.kod == 4 || s.kod == 8)
                    l->Deistvie += QStringLiteral(" -> ") + s.imyaDop;
                else if (s.kod == 5)
                    l->Deistvie += QStringLiteral(" - ") + s.imyaDop;
            }
            SpisLog.push_back(std::move(l));
        }
        if (!ok)
            Okno_mbOk(o, true);
    }
    ModelLog->obnovit();
    // The last entry is selected after a load: with 40 entries that is row 39. An empty log has no
    // row to select, so the table is just repainted.
    if (!SpisLog.empty())
        ListClickAdm(int(SpisLog.size()) - 1, ListView_Log);
    else
        ListView_Log->viewport()->update();
}

// Serves both the user box and the refresh button, so refreshing keeps the chosen user.
void TAForm5::ComboBox_LogChange()
{
    ZagrLog(ComboBox_Log->currentIndex());
    Zvuk();
}

// The log is loaded when its tab is first opened. An empty SpisLog counts as not loaded, so a log
// without entries is read again each time the tab is entered.
void TAForm5::PageControlChange()
{
    if (PageControl->currentWidget() == Tab_Logi && SpisLog.empty())
        ZagrLog(0);
}

// Sorts SpisLog itself, so the printed report follows the order on the screen. The table is hidden
// until the model has been told of the new order, and then the first row is selected.
void TAForm5::ListView_LogColumnClick(int column)
{
    if (SpisLog.empty())
        return;
    ListView_Log->hide();
    KlikKolonkiLoga(SpisLog, column);
    ModelLog->obnovit();
    ListView_Log->show();
    ListClickAdm(0, ListView_Log);
}

// Prints the log as it stands in SpisLog, with the user filter and sort order in force. An empty
// log gives a message and no report.
void TAForm5::Button_PechLogClick()
{
    if (SpisLog.empty()) {
        Okno_mbOk(TekstYaz(423), true);
        return;
    }
    report::UstImyaEksporta(TekstYaz(509));
    report::ReportObject &r = *Otchet(QStringLiteral("frxReport_Log"));
    const std::pair<const char *, int> peremennye[] = {
        {"NameList", 509}, {"LogKolon1", 128}, {"LogKolon2", 130}, {"LogKolon3", 156}, {"LogKolon4", 511}};
    // The variables take expressions, so each caption is passed through quoted() to stand as a
    // text constant.
    for (const auto &[n, t] : peremennye)
        r.setVariableExpr(QString::fromLatin1(n), report::ReportObject::quoted(TekstYaz(t)));
    if (svyazAdmin().ustPeremOtcheta)
        svyazAdmin().ustPeremOtcheta(r);
    report::DataSet *ds = r.dataSet(QStringLiteral("frxUserDataSet_Log"));
    if (!ds) {
        // A report of this window's own (no main window): it gets its own data set.
        auto *n = new report::DataSet(QStringLiteral("frxUserDataSet_Log"));
        n->fields = {QStringLiteral("VREM"), QStringLiteral("NAMECOMP"), QStringLiteral("FIOKR"),
                     QStringLiteral("DEYSTV")};
        // The function reads SpisLog by the set's current record number at the moment the report
        // asks, so nothing is copied. It holds the bare pointer n, which is the very object that
        // stores the function.
        n->getValue = [n](const QString &f) -> QVariant {
            if (n->recNo() < 0 || size_t(n->recNo()) >= SpisLog.size())
                return {};
            const AListLog &l = *SpisLog[size_t(n->recNo())];
            if (f.compare(QLatin1String("VREM"), Qt::CaseInsensitive) == 0)
                return VremyaLoga(l.Vremya);
            if (f.compare(QLatin1String("NAMECOMP"), Qt::CaseInsensitive) == 0)
                return l.Comp;
            if (f.compare(QLatin1String("FIOKR"), Qt::CaseInsensitive) == 0)
                return l.Polz;
            // VREM, NAMECOMP and FIOKR are matched above without regard to case. Any other field
            // name, DEYSTV among them, gets the event text.
            return l.Deistvie;
        };
        // NaborLoga owns the new set, while the report is given the bare pointer.
        NaborLoga.reset(n);
        r.addDataSet(n);
        ds = n;
    }
    // Set on each print, because a data set found in the report may still carry the row count of
    // an earlier log.
    ds->rowCount = int(SpisLog.size());
    r.copies = KolCopChek;
    r.printerName = ImyaPrintera;
    r.output(NaEkran != 0, this);
}
