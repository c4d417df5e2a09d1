/*
 * Runs the report commands from menu click to output. One OtchetyOkna object owns the report
 * components and their data sets, whose callbacks read global lists (SpisOtchet, SpisPov, SpisRem,
 * SpisGP, SpisLog) at the moment a value is asked for. A command therefore fills its list, sets
 * the variables and row counts, calls VyvodOtcheta, and only then clears the list. At start-up
 * ZagrShablony loads the templates and connects the menu items to the commands. List, card,
 * additional and schedule reports follow the same pattern but differ in the list they fill and the
 * template they use.
 */
#include "mainwin/reports.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/templates_db.h"
#include "core/db/loading.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "mainwin/main_window.h"
#include "mainwin/report_datasets.h"
#include "mainwin/report_variables.h"
#include "mainwin/schedules.h"
#include "platform/tag.h"
#include "report/exports.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Becomes null by itself when the main window, its parent, destroys the object, so Otchety() can
// tell a live object from a dead one.
QPointer<OtchetyOkna> g_otchety;

// Gives a borrowed pointer, or nullptr for an index outside the list. The negative test comes
// first because the cast to size_t would turn -1 into a huge number.
template <class L> auto *stroka(L &list, int i)
{
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}

// Takes the day from TekVremya, the same clock the report variables use, so headings and the date
// variables agree.
QDate segodnya() { return IzDnei(TekVremya()).date(); }

QWidget *roditel() { return AForm1(); }

void soobshitPusto() { Okno_mbOk(TekstYaz(423), true); }

// One report command with its two menu items. Both items run the same deistvie, and the export
// item's caption may also serve as the report's title or export name.
struct PunktOtcheta {
    const char *menu;      // main-menu item
    const char *eksport;   // export-menu item
    int tekst;
    const char *zapas;     // caption when the language has no text
    void (*deistvie)(TAForm1 *);
};

// The order matters: items missing from the export menu are inserted in the order of this table.
const PunktOtcheta kPunkty[] = {
    {"M_Spis_SI", "EM_Spisok_SI", 32, "Список средств измерения", EM_Spisok_SIClick},
    {"M_Spis_TM", "EM_Sp_Mes", 33, "Список средств измерения поверяемых в этом месяце", EM_Sp_MesClick},
    {"M_Spis_SM", "EM_Sp_Sl_Mes", 34, "Список средств измерения поверяемых в следующем месяце", EM_Sp_Sl_MesClick},
    {"M_Graf_Pov_TekGod", "EM_Graf_Pov_TekGod", 566, "График поверки средств измерений на текущий год",
     EM_Graf_Pov_TekGodClick},
    {"M_Graf_Pov_BudGod", "EM_Graf_Pov_BudGod", 35, "График поверки средств измерений на следующий год",
     EM_Graf_Pov_BudGodClick},
    {"M_Graf_TO_TekGod", "EM_Graf_TO_TekGod", 567, "График ТО средств измерений на текущий год",
     EM_Graf_TO_TekGodClick},
    {"M_Graf_TO_BudGod", "EM_Graf_TO_BudGod", 554, "График ТО средств измерений на следующий год",
     EM_Graf_TO_BudGodClick},
};

// The fallback captions are UTF-8 literals with Cyrillic text, so they must be decoded as UTF-8
// and not as Latin-1 like the item names.
QString tekstIliZapas(int n, const char *zapas)
{
    const QString t = TekstYaz(n);
    return t.isEmpty() ? QString::fromUtf8(zapas) : t;
}

// The caption of an export-menu item: the window's item when there is one.
QString podpisEksporta(const char *eksport)
{
    if (TAForm1 *w = AForm1())
        if (QAction *a = w->punkt(QString::fromLatin1(eksport)))
            return a->text();
    // Reached without a main window or when the window lacks the item. A name outside the table
    // gives an empty text.
    for (const PunktOtcheta &p : kPunkty)
        if (qstrcmp(p.eksport, eksport) == 0)
            return tekstIliZapas(p.tekst, p.zapas);
    return {};
}

void otzhatKnopku()
{
    if (TAForm1 *w = AForm1())
        if (QToolButton *b = w->knopka(QStringLiteral("Otchet_FastReport")))
            b->setDown(true);
}

// Maps each row of a view list to its master record. It stops at the first row without one and
// sets vse to false; the result is then only the part before that row, so callers must test vse
// before using it. The pointers are borrowed from the master list.
std::vector<const AListSI *> mastera(const SpisokSI &list, bool &vse)
{
    std::vector<const AListSI *> r;
    vse = true;
    for (int i = 0; i < int(list.size()); ++i) {
        const AListSI *m = MasterOtcheta(list, i);
        if (!m) {
            vse = false;
            break;
        }
        r.push_back(m);
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------- components

OtchetyOkna::OtchetyOkna(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("OtchetyOkna"));
    // Each report is a child of this object and is deleted with it.
    auto make = [this](const char *n) { return new report::ReportObject(QString::fromLatin1(n), this); };
    frxReport_SpisSI = make("frxReport_SpisSI");
    frxReport_KartSI = make("frxReport_KartSI");
    frxReport_GrafPov = make("frxReport_GrafPov");
    frxReport_GrafTO = make("frxReport_GrafTO");
    frxReport_DOA = make("frxReport_DOA");
    frxReport_DOA_New = make("frxReport_DOA_New");
    frxReport_Log = make("frxReport_Log");
    // Fields and callbacks are bound before the sets are attached to the reports below.
    svyazatNabory();

    // The list report gets the PovSpis and RemSpis sets, which pick out the rows of the current
    // instrument. The card report holds one instrument only, so its Pov and Rem sets simply run
    // through all the history rows.
    for (auto *d : {&frxUserDataSet_PovSpis, &frxUserDataSet_RemSpis, &frxUserDataSet_SI})
        frxReport_SpisSI->addDataSet(d);
    for (auto *d : {&frxUserDataSet_SI, &frxUserDataSet_Rem, &frxUserDataSet_Pov, &frxUserDataSet_Izmer})
        frxReport_KartSI->addDataSet(d);
    // Both schedule reports share one data set, because SpisGP holds a single schedule at a time.
    frxReport_GrafPov->addDataSet(&frxUserDataSet_GrafPov);
    frxReport_GrafTO->addDataSet(&frxUserDataSet_GrafPov);
    frxReport_DOA->addDataSet(&frxUserDataSet_SI);
    frxReport_DOA_New->addDataSet(&frxUserDataSet_SI);
    frxReport_Log->addDataSet(&frxUserDataSet_Log);
}

// The callbacks copy no data. They capture this and look up the global lists on each call, so the
// lists must stay filled until output has ended.
void OtchetyOkna::svyazatNabory()
{
    frxUserDataSet_SI.fields = PolyaSI();
    frxUserDataSet_Izmer.fields = PolyaIzmer();
    frxUserDataSet_Pov.fields = PolyaPov(true);
    frxUserDataSet_Rem.fields = PolyaRem();
    frxUserDataSet_PovSpis.fields = PolyaPov(false);
    frxUserDataSet_RemSpis.fields = PolyaRem();
    frxUserDataSet_Log.fields = PolyaLog();
    frxUserDataSet_GrafPov.fields = PolyaGP();
    UstVidyPolei();

    // Runs when the instrument band starts. The history sets get the full list size as row count;
    // their own checkEof ends the band once the cursor finds no further row of the instrument.
    frxUserDataSet_SI.onFirst = [this] {
        KursorPov = 0;
        KursorRem = 0;
        frxUserDataSet_PovSpis.rowCount = int(SpisPov.size());
        frxUserDataSet_RemSpis.rowCount = int(SpisRem.size());
    };
    frxUserDataSet_SI.getValue = [this](const QString &f) {
        const AListSI *r = stroka(SpisOtchet, frxUserDataSet_SI.recNo());
        return r ? ZnachSI(*r, f) : QVariant();
    };
    // The number of measurement rows is taken anew from the current instrument each time this
    // detail set starts, because it differs from one instrument to the next.
    frxUserDataSet_Izmer.onFirst = [this] {
        const AListSI *r = stroka(SpisOtchet, frxUserDataSet_SI.recNo());
        frxUserDataSet_Izmer.rowCount = r ? int(r->Izmer.size()) : 0;
    };
    frxUserDataSet_Izmer.getValue = [this](const QString &f) {
        const AListSI *r = stroka(SpisOtchet, frxUserDataSet_SI.recNo());
        const int j = frxUserDataSet_Izmer.recNo();
        // Both the instrument and its measurement row are checked, and an invalid value is
        // returned if either is out of range.
        if (!r || j < 0 || size_t(j) >= r->Izmer.size())
            return QVariant();
        return ZnachIzmer(r->Izmer[size_t(j)], f);
    };
    frxUserDataSet_Pov.getValue = [this](const QString &f) {
        const TPov *p = stroka(SpisPov, frxUserDataSet_Pov.recNo());
        return p ? ZnachPov(*p, f) : QVariant();
    };
    frxUserDataSet_Rem.getValue = [this](const QString &f) {
        const TRem *p = stroka(SpisRem, frxUserDataSet_Rem.recNo());
        return p ? ZnachRem(*p, f) : QVariant();
    };

    // The history rows of the list report follow the current instrument.
    auto tekId = [this] {
        const AListSI *r = stroka(SpisOtchet, frxUserDataSet_SI.recNo());
        return r ? r->ID_SI : 0;
    };
    // The cursor jumps between matching rows instead of counting them. If SpisPov holds rows for
    // instruments 7, 7, 9 and the current one is 9, onFirst gives 2, onNext gives 3, and 3 equals
    // the row count, so checkEof ends the band.
    frxUserDataSet_PovSpis.onFirst = [this, tekId] { KursorPov = SledStrokaPov(tekId(), 0); };
    frxUserDataSet_PovSpis.onNext = [this, tekId] { KursorPov = SledStrokaPov(tekId(), KursorPov + 1); };
    frxUserDataSet_PovSpis.checkEof = [this] { return KursorPov >= int(SpisPov.size()); };
    frxUserDataSet_PovSpis.getValue = [this](const QString &f) {
        const TPov *p = stroka(SpisPov, KursorPov);
        return p ? ZnachPov(*p, f) : QVariant();
    };
    // Repairs follow the same scheme with a cursor of their own, so the two detail bands of one
    // instrument don't disturb each other.
    frxUserDataSet_RemSpis.onFirst = [this, tekId] { KursorRem = SledStrokaRem(tekId(), 0); };
    frxUserDataSet_RemSpis.onNext = [this, tekId] { KursorRem = SledStrokaRem(tekId(), KursorRem + 1); };
    frxUserDataSet_RemSpis.checkEof = [this] { return KursorRem >= int(SpisRem.size()); };
    frxUserDataSet_RemSpis.getValue = [this](const QString &f) {
        const TRem *p = stroka(SpisRem, KursorRem);
        return p ? ZnachRem(*p, f) : QVariant();
    };

    frxUserDataSet_Log.getValue = [this](const QString &f) {
        const AListLog *p = stroka(SpisLog, frxUserDataSet_Log.recNo());
        return p ? ZnachLog(*p, f) : QVariant();
    };
    // VidGraf and GodGraf are read for every value, so they must keep the values the schedule was
    // built with until output is over.
    frxUserDataSet_GrafPov.getValue = [this](const QString &f) {
        const AListGP *p = stroka(SpisGP, frxUserDataSet_GrafPov.recNo());
        return p ? ZnachGP(*p, f, VidGraf, GodGraf) : QVariant();
    };
}

// Which fields hold numbers and dates: the exports write them as such (spreadsheets,
// DBF); printed, they stay the texts the data sets give.
void OtchetyOkna::UstVidyPolei()
{
    using report::FieldKind;
    auto vidy = [](report::DataSet &ds, FieldKind k, std::initializer_list<const char *> names) {
        for (const char *n : names) ds.setFieldKind(QString::fromLatin1(n), k);
    };
    // Shared by the instrument and schedule sets, so a field name listed here is marked in both.
    const auto chisla = {"ID_NOMER", "PERIOD", "KOL_IZMR", "NACH_STOIM", "STOIM_POV", "STOIM_REM", "KOLDN_BLIZTO", "N_PREDEL", "V_PREDEL"};
    const auto daty = {"DAT_IZG", "DAT_EXPL", "DAT_ZAMEN", "DAT_POV", "DAT_REM", "DATSL_POV", "DAT_TO0", "DAT_TO1", "DAT_TO2",
                       "DAT_TO3", "DAT_TO4", "DAT_TO5", "DAT_POSLTO", "DAT_BLIZTO"};
    vidy(frxUserDataSet_SI, FieldKind::Number, chisla);
    vidy(frxUserDataSet_SI, FieldKind::Date, daty);
    vidy(frxUserDataSet_SI, FieldKind::DateTime, {"DAT_IZM"});
    vidy(frxUserDataSet_GrafPov, FieldKind::Number, chisla);
    vidy(frxUserDataSet_GrafPov, FieldKind::Number,
         {"SUMOBEM_TO", "SUMSTOIM_TO", "KOL_VSE", "KOL_POV", "GODPOV", "MESPOV", "GODSLPOV", "MESSLPOV"});
    vidy(frxUserDataSet_GrafPov, FieldKind::Date, daty);
    vidy(frxUserDataSet_Izmer, FieldKind::Number, {"N_PREDEL", "V_PREDEL"});
    for (report::DataSet *ds : {&frxUserDataSet_Pov, &frxUserDataSet_PovSpis})
        for (int n = 1; n <= kSlotovPov; ++n) {
            ds->setFieldKind(QStringLiteral("DAT_POV%1").arg(n), FieldKind::Date);
            ds->setFieldKind(QStringLiteral("DATSL_POV%1").arg(n), FieldKind::Date);
            ds->setFieldKind(QStringLiteral("STOIM_POV%1").arg(n), FieldKind::Number);
        }
    for (report::DataSet *ds : {&frxUserDataSet_Rem, &frxUserDataSet_RemSpis}) {
        ds->setFieldKind(QStringLiteral("DAT_REM"), FieldKind::Date);
        ds->setFieldKind(QStringLiteral("STOIM_REM"), FieldKind::Number);
    }
    frxUserDataSet_Log.setFieldKind(QStringLiteral("VREM"), FieldKind::DateTime);
}

// Translates a template column name, matched exactly, into its report. The additional and log
// reports have no such column and can't be reached here; any other name gives nullptr.
report::ReportObject *OtchetyOkna::poKolonke(const QString &name) const
{
    if (name == QLatin1String("SPIS"))
        return frxReport_SpisSI;
    if (name == QLatin1String("KART"))
        return frxReport_KartSI;
    if (name == QLatin1String("GRAF"))
        return frxReport_GrafPov;
    if (name == QLatin1String("GRAFTO"))
        return frxReport_GrafTO;
    return nullptr;
}

// Created on first use as a child of the main window. If that window has gone, the pointer is null
// again and the next call builds a new object, whose templates then have to be loaded anew.
OtchetyOkna &Otchety()
{
    if (!g_otchety)
        g_otchety = new OtchetyOkna(AForm1());
    return *g_otchety;
}

// ---------------------------------------------------------------- start-up

void ZagrShablony(TAForm1 *w)
{
    OtchetyOkna &o = Otchety();
    // fail points at the setting with the file path, while obshii is copied when the table is
    // built.
    struct Shabl {
        const char *name;
        const QString *fail;
        uint8_t obshii;
        report::ReportObject *r;
    };
    const Shabl shabl[] = {{"SPIS", &FailSpis, IspSpisA, o.frxReport_SpisSI},
                           {"KART", &FailKart, IspKartA, o.frxReport_KartSI},
                           {"GRAF", &FailGrafPov, IspGrafA, o.frxReport_GrafPov},
                           {"GRAFTO", &FailGrafTO, IspGrafTOA, o.frxReport_GrafTO}};
    for (const Shabl &s : shabl) {
        const QString name = QString::fromLatin1(s.name);
        // Each template on its own: one that fails leaves the others and the start alone.
        try {
            // The last argument skips the file when the shared template is switched on, since the
            // stored one is loaded further down.
            ZagrShabl(name, *s.fail, *s.r, s.obshii != 0);
        } catch (const std::exception &e) {
            qWarning("template %s: %s", s.name, e.what());
        }
        // Only mode 2 reads templates from the database; other modes finish with the file or the
        // held template.
        if (RezhimBD != 2)
            continue;
        // The stored templates: the administrator's shared one when it is switched on,
        // else the user's own unless a template file was loaded.
        try {
            // The stored load must follow ZagrShabl, which clears storeInForm when a file was
            // loaded. The user's own stored template is taken only while the flag is still set, so
            // a file has priority over it; the shared one doesn't look at the flag.
            if (s.obshii)
                ZagrShablIzBD(name, *s.r, 3);
            else if (s.r->storeInForm())
                ZagrShablIzBD(name, *s.r, IDPolz);
        } catch (const std::exception &e) {
            qWarning("stored template %s: %s", s.name, e.what());
        }
    }
    // Menus are connected after the templates, and this step is left out when no window is given.
    if (w)
        PodklyuchitOtchety(w);
}

// Reloads one template from the given user's row. An unknown column name is ignored, and an
// exception is only logged, so nothing reaches the caller.
void ZagrShablAdm(const QString &name, double, int user)
{
    if (report::ReportObject *r = Otchety().poKolonke(name)) {
        try {
            ZagrShablIzBD(name, *r, user);
        } catch (const std::exception &e) {
            qWarning("stored template %s: %s", qPrintable(name), e.what());
        }
    }
}

void UstPravaPredprosmotra(TAForm1 *)
{
    OtchetyOkna &o = Otchety();
    // Any nonzero right gives the button set with export. The rights are copied into the reports
    // here, so a later change takes effect only after another call. Additional reports aren't
    // covered: VipolnDopOtchet sets their buttons on each run.
    auto knopki = [](uint8_t raz) { return raz ? report::PreviewButtonsExport : report::PreviewButtonsNoExport; };
    o.frxReport_SpisSI->previewButtons = knopki(RazExprtSpisA);
    o.frxReport_KartSI->previewButtons = knopki(RazExprtKartA);
    o.frxReport_GrafPov->previewButtons = knopki(RazExprtGrafA);
    o.frxReport_GrafTO->previewButtons = knopki(RazExprtGrafTOA);
}

void PodklyuchitOtchety(TAForm1 *w)
{
    // The window property makes repeated calls harmless. Without it each call would connect the
    // actions again, and one click would run the report several times.
    if (!w || w->property("OtchetyPodklyucheny").toBool())
        return;
    w->setProperty("OtchetyPodklyucheny", true);
    // The tool bar's report button drops down the export menu with the same commands.
    QAction *pered = w->PopupMenuE->actions().isEmpty() ? nullptr : w->PopupMenuE->actions().first();
    // Missing export items are created and placed before the action that was first when this
    // function began. As that anchor stays the same, they keep the table's order.
    for (const PunktOtcheta &p : kPunkty) {
        QAction *e = w->punkt(QString::fromLatin1(p.eksport));
        if (!e) {
            e = new QAction(tekstIliZapas(p.tekst, p.zapas), w->PopupMenuE);
            e->setObjectName(QString::fromLatin1(p.eksport));
            platform::setTag(e, 155);
            w->PopupMenuE->insertAction(pered, e);
        }
        auto deistvie = p.deistvie;
        QObject::connect(e, &QAction::triggered, w, [w, deistvie] { deistvie(w); });
        // The main-menu item is optional; when present it runs the same command as the export
        // item.
        if (QAction *m = w->punkt(QString::fromLatin1(p.menu)))
            QObject::connect(m, &QAction::triggered, w, [w, deistvie] { deistvie(w); });
    }
    // A menu already given to the button is kept. InstantPopup opens the menu on a plain press, so
    // the button has no command of its own.
    if (QToolButton *b = w->knopka(QStringLiteral("Otchet_FastReport")); b && !b->menu()) {
        b->setMenu(w->PopupMenuE);
        b->setPopupMode(QToolButton::InstantPopup);
    }
    // The card is opened for the row selected at the moment of the click. PokazKartSI also writes
    // that row number into the variable passed here, a different one for each of the two lists.
    if (QAction *k1 = w->punkt(QStringLiteral("PM_KartSI1")))
        QObject::connect(k1, &QAction::triggered, w, [w] { PokazKartSI(VybrStroka[0], w->ListView1); });
    if (QAction *k2 = w->punkt(QStringLiteral("PM_KartSI2")))
        QObject::connect(k2, &QAction::triggered, w, [w] { PokazKartSI(w->FiltrSost[0], w->ListView2); });
}

// ---------------------------------------------------------------- output

void VyvodOtcheta(report::ReportObject &r)
{
    // Copies, printer and target are read at each output, so changed settings apply to the next
    // report. At least one copy is requested, so a setting of 0 still prints once.
    r.copies = std::max<int>(1, KolCopChek);
    r.printerName = ImyaPrintera;
    Zvuk();
    r.output(NaEkran != 0, roditel());
    Zvuk();
}

// Tabs 0 and 1 have an instrument list. On another tab, or without a window, the result is nullptr
// and the commands quietly do nothing. The pointer refers to a global list and must not be
// deleted.
SpisokSI *SpisokAktivnoiVkladki()
{
    TAForm1 *w = AForm1();
    if (!w || !w->PageControl)
        return nullptr;
    switch (w->PageControl->currentIndex()) {
    case 0: return &SpisSI1;
    case 1: return &SpisSI2;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- list reports

void OtchetSpisok(const QString &title)
{
    // Expects SpisOtchet, and the history rows if the template shows them, to be filled already.
    // The caller's list is used up: it is cleared after output, so a second call without refilling
    // reports an empty list.
    OtchetyOkna &o = Otchety();
    if (SpisOtchet.empty()) {
        soobshitPusto();
        return;
    }
    // The export name comes from the general list item for all three list reports; only the
    // NameList variable carries the particular title.
    report::UstImyaEksporta(podpisEksporta("EM_Spisok_SI"));
    report::ReportObject &r = *o.frxReport_SpisSI;
    r.setVariableExpr(QStringLiteral("NameList"), report::ReportObject::quoted(title));
    UstPeremOtcheta(r, &SpisOtchet);
    // Row counts are fixed values, not live ones, so they have to be set after filling and before
    // output.
    o.frxUserDataSet_SI.rowCount = int(SpisOtchet.size());
    o.frxUserDataSet_Pov.rowCount = int(SpisPov.size());
    o.frxUserDataSet_Rem.rowCount = int(SpisRem.size());
    VyvodOtcheta(r);
    // Must come after the output, because the data sets read the records while the report is being
    // made.
    OchistSpisSI(SpisOtchet);
}

namespace {

// Frame of the three list commands: find the active list, let fill copy the wanted records into
// SpisOtchet, print, refresh the status. On a tab without a list, fill isn't called and nothing
// changes.
template <class Fill> void spisokKomanda(const QString &title, Fill &&fill)
{
    SpisokSI *list = SpisokAktivnoiVkladki();
    if (!list)
        return;
    fill(*list);
    OtchetSpisok(title);
    ObnovStatus();
}

} // namespace

namespace {
// The list template shows the verification / repair rows when these bands are visible.
bool pokazPov() { return Otchety().frxReport_SpisSI->isObjectVisible(QStringLiteral("DetailData1")); }
bool pokazRem() { return Otchety().frxReport_SpisSI->isObjectVisible(QStringLiteral("DetailData2")); }
} // namespace

void EM_Spisok_SIClick(TAForm1 *)
{
    // The visibility of the detail bands is asked for inside the lambda, so it reflects the
    // template loaded at the time of the command.
    spisokKomanda(ZagolovokSpiska(segodnya()),
                  [](const SpisokSI &l) { PodgotSpisok(l, pokazPov(), pokazRem()); });
}

void EM_Sp_MesClick(TAForm1 *)
{
    // The day is taken once, so the heading and the selection can't fall into different months
    // around midnight.
    const QDate d = segodnya();
    spisokKomanda(ZagolovokSpiskaMes(d), [d](const SpisokSI &l) { SpisokMes(l, d, pokazPov(), pokazRem()); });
}

void EM_Sp_Sl_MesClick(TAForm1 *)
{
    const QDate d = segodnya();
    // Going from the first of the month keeps the step clear of month lengths: 31.01.2025 gives
    // 01.02.2025, and a day in December 2024 gives 01.01.2025. Only the heading uses this date;
    // SpisokSlMes receives today's.
    const QDate sl = QDate(d.year(), d.month(), 1).addMonths(1);
    spisokKomanda(ZagolovokSpiskaMes(sl), [d](const SpisokSI &l) { SpisokSlMes(l, d, pokazPov(), pokazRem()); });
}

// ---------------------------------------------------------------- card report

void PokazKartSI(int &rowIndex, QTableView *listView)
{
    // rowIndex is an output: it gets the view's current row, or -1 when nothing is selected, even
    // if no card is printed afterwards.
    if (!listView)
        return;
    rowIndex = listView->currentIndex().isValid() ? listView->currentIndex().row() : -1;
    if (rowIndex < 0)
        return;
    TAForm1 *w = AForm1();
    // Any view other than ListView2 is taken to show the first list.
    const SpisokSI &list = (w && listView == w->ListView2) ? SpisSI2 : SpisSI1;
    if (const AListSI *rec = MasterOtcheta(list, rowIndex))
        PechatKartSI(*rec);
}

void PechatKartSI(const AListSI &rec)
{
    OtchetyOkna &o = Otchety();
    // All three lists are emptied first because SobratPov and SobratRem only append; rows of an
    // earlier card would otherwise print with this one. rec must therefore not be an element of
    // SpisOtchet, as it is still read below.
    OchistSpisSI(SpisOtchet);
    SpisPov.clear();
    SpisRem.clear();
    // The report works on a copy, so clearing SpisOtchet at the end leaves the master record
    // alone.
    SpisOtchet.push_back(NovayaKopiyaSI(rec));
    o.frxUserDataSet_Izmer.rowCount = int(SpisOtchet.back()->Izmer.size());
    SobratPov(rec);
    SobratRem(rec);
    o.frxUserDataSet_Pov.rowCount = int(SpisPov.size());
    o.frxUserDataSet_Rem.rowCount = int(SpisRem.size());
    // The list holds just this record, so the owner variables are those of its owner and the sums
    // are its own costs.
    UstPeremOtcheta(*o.frxReport_KartSI, &SpisOtchet);
    o.frxUserDataSet_SI.rowCount = int(SpisOtchet.size());
    VyvodOtcheta(*o.frxReport_KartSI);
    OchistSpisSI(SpisOtchet);
}

// ---------------------------------------------------------------- additional reports

void TAForm1::DopOtchetClick(int id) { DopOtchetMenu(QStringLiteral("MenDopOtch_%1").arg(id), QString()); }

void TAForm1::DopOtchetMClick(int id)
{
    // The suffix tells the main-menu items from the popup ones; both lead to the same report.
    DopOtchetMenu(QStringLiteral("MenDopOtchM_%1").arg(id), QStringLiteral("M"));
}

void DopOtchetMenu(const QString &name, const QString &suffix)
{
    const int id = IdDopOtcheta(name, suffix);
    // An id below 1 means the name carried no usable number, and the command ends without a
    // message.
    if (id < 1)
        return;
    TDOA *rec = nullptr;
    // The record is looked up at click time, so an item whose report has since left the list does
    // nothing.
    for (const auto &d : SpisDOA)
        if (d && d->ID == id) {
            rec = d.get();
            break;
        }
    if (!rec)
        return;
    SpisokSI *list = SpisokAktivnoiVkladki();
    if (!list)
        return;
    // No history is gathered, since the additional reports are given only the instrument data set.
    PodgotSpisok(*list, false, false);
    VipolnDopOtchet(*rec);
    ObnovStatus();
}

namespace {

void netShablona(const TDOA &rec)
{
    Okno_mbOk(QStringLiteral("Шаблон отчёта «") + rec.NAME + QStringLiteral("» не найден"), true);
}

// Local mode: the template file named after the report, in the program folder.
bool shablonIzFaila(TDOA &rec)
{
    // The name comes from the shared parameters: it may name a file, never a folder.
    if (rec.NAME.isEmpty() || rec.NAME.contains(QLatin1Char('/')) || rec.NAME.contains(QLatin1Char('\\'))
        || rec.NAME == QLatin1String(".."))
        return false;
    // The file name is the report's name plus the extension: a report named "Akt" is read from
    // "Akt.fr3" in the program folder.
    const QString put = PutProg + rec.NAME + QStringLiteral(".fr3");
    if (!QFileInfo(put).isFile())
        return false;
    // The file is loaded into a separate report object, so one that can't be read doesn't disturb
    // the report used for printing.
    report::ReportObject &n = *Otchety().frxReport_DOA_New;
    QString oshibka;
    if (!n.loadFromFile(put, &oshibka)) {
        Okno_mbOk(oshibka, true);
        return false;
    }
    n.setStoreInForm(false);
    // The bytes are kept in the SpisDOA record, so later runs of this report don't read the file
    // again.
    rec.Shablon = n.saveToBytes();
    return true;
}

// Network mode: the template stored with the report.
bool shablonIzBD(TDOA &rec)
{
    if (QString prichina; !ShablonDopOtcheta(Soedinenie1(), rec.ID, rec.Shablon, &prichina) && !prichina.isEmpty())
        qWarning("additional report %d: %s", rec.ID, qPrintable(prichina));
    // Success is judged by the bytes, not by the call's result: an empty template counts as
    // missing even when no reason was given.
    return !rec.Shablon.isEmpty();
}

} // namespace

// Expects SpisOtchet to be filled by PodgotSpisok. From here on each way out leaves that list
// empty, including the error exits, so records don't linger into the next report.
void VipolnDopOtchet(TDOA &rec)
{
    OtchetyOkna &o = Otchety();
    if (SpisOtchet.empty()) {
        soobshitPusto();
        return;
    }
    // A template is fetched only when the record has none yet. A record with an id below 1 isn't
    // looked up and runs with whatever frxReport_DOA holds.
    if (rec.Shablon.isEmpty() && rec.ID >= 1) {
        if (RezhimBD == 2) {
            if (!shablonIzBD(rec)) {
                netShablona(rec);
                OchistSpisSI(SpisOtchet);
                return;
            }
        } else if (!shablonIzFaila(rec)) {
            OchistSpisSI(SpisOtchet);
            return;
        }
    }
    // Each run names its own exports; a report run before must not leave its name.
    report::UstImyaEksporta(rec.NAME);
    report::ReportObject &r = *o.frxReport_DOA;
    // One report object serves all additional reports, so the record's template is loaded again on
    // every run to replace that of the report run before.
    if (!rec.Shablon.isEmpty()) {
        r.setStoreInForm(false);
        QString oshibka;
        if (!r.loadFromBytes(rec.Shablon, &oshibka)) {
            Okno_mbOk(oshibka, true);
            OchistSpisSI(SpisOtchet);
            return;
        }
    }
    r.setVariableExpr(QStringLiteral("NameList"), report::ReportObject::quoted(rec.NAME));
    UstPeremOtcheta(r, &SpisOtchet);
    o.frxUserDataSet_SI.rowCount = int(SpisOtchet.size());
    // The export right belongs to the single report, so the buttons are set anew on each run of
    // the shared object.
    r.previewButtons = rec.EXPORT ? report::PreviewButtonsExport : report::PreviewButtonsNoExport;
    VyvodOtcheta(r);
    OchistSpisSI(SpisOtchet);
}

// ---------------------------------------------------------------- schedules

namespace {

// Builds and prints a schedule for the active list: vid 0 is verification, anything else
// maintenance. GodGraf must already hold the year, as the builder, the variables and the data set
// all read it.
void grafik(int vid, const QString &title)
{
    VidGraf = vid;
    OtchetyOkna &o = Otchety();
    SpisokSI *list = SpisokAktivnoiVkladki();
    if (list) {
        bool vse = true;
        const auto recs = mastera(*list, vse);
        // A schedule is made only when every row has a master record; a partial one isn't printed.
        if (vse) {
            // Starts from zeros and passes from StroitGrafikTO to PeremGrafikaTO; the verification
            // branch doesn't use it.
            std::array<int, kSlotovTO> kolTO{};
            SpisGP = vid == 0 ? StroitGrafikPov(recs, GodGraf) : StroitGrafikTO(recs, GodGraf, kolTO);
            if (SpisGP.empty()) {
                soobshitPusto();
            } else {
                report::ReportObject &r = vid == 0 ? *o.frxReport_GrafPov : *o.frxReport_GrafTO;
                // The common variables are set first and the schedule's own ones after them, both
                // while SpisGP still holds the rows.
                UstPeremOtcheta(r, SpisGP);
                report::UstImyaEksporta(title);
                UstPeremennye(r, vid == 0 ? PeremGrafikaPov(SpisGP) : PeremGrafikaTO(SpisGP, kolTO));
                o.frxUserDataSet_GrafPov.rowCount = int(SpisGP.size());
                VyvodOtcheta(r);
            }
        }
    }
    // Reached on every normal path, including no list and an empty schedule, so no rows remain for
    // the next one.
    SpisGP.clear();
    otzhatKnopku();
}

int tekGod() { return segodnya().year(); }

} // namespace

void GrafPovGod(const QString &title) { grafik(0, title); }
void GrafTOGod(const QString &title) { grafik(1, title); }

void EM_Graf_Pov_TekGodClick(TAForm1 *)
{
    // The year has to be set before the call, because GrafPovGod takes only the title.
    GodGraf = tekGod();
    GrafPovGod(podpisEksporta("EM_Graf_Pov_TekGod"));
}

void EM_Graf_Pov_BudGodClick(TAForm1 *)
{
    // Next year's schedule differs from the current one only in the year and the caption: in 2024
    // it is built for 2025.
    GodGraf = tekGod() + 1;
    GrafPovGod(podpisEksporta("EM_Graf_Pov_BudGod"));
}

void EM_Graf_TO_TekGodClick(TAForm1 *)
{
    GodGraf = tekGod();
    GrafTOGod(podpisEksporta("EM_Graf_TO_TekGod"));
}

void EM_Graf_TO_BudGodClick(TAForm1 *)
{
    // GodGraf keeps this value after printing, so it also feeds the GodPoverki and GodTO variables
    // of later reports until another schedule command changes it.
    GodGraf = tekGod() + 1;
    GrafTOGod(podpisEksporta("EM_Graf_TO_BudGod"));
}
