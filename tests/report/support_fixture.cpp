/*
 * Builds a small report for the engine tests: rows kept in memory, two data sets that answer from
 * them, and a template whose bands print them. The pov callbacks find their instrument through
 * si.recNo(), so the details follow whichever master record is current. The lambdas capture this
 * and attach() hands out member addresses, so a Fixture must stay where it was built for as long
 * as a report uses it.
 */
#include "support_fixture.h"

using namespace report;

Fixture::Fixture(int n, int checksEach)
{
    for (int i = 0; i < n; ++i) {
        FixtureRow r{QStringLiteral("Манометр %1").arg(i + 1), QStringLiteral("ЗН-%1").arg(i + 1), {}};
        // The month runs from 1 to 9 so that it fits after the literal 0: row i = 9 with k = 1
        // gives 11.01.2024.
        for (int k = 0; k < checksEach; ++k) r.checks.push_back(QStringLiteral("%1.0%2.2024").arg(10 + k).arg(i % 9 + 1));
        rows.push_back(r);
    }
    si.fields = {QStringLiteral("Naim_SI"), QStringLiteral("ZAV_NOM")};
    si.rowCount = n;
    si.getValue = [this](const QString &f) -> QVariant {
        const FixtureRow &r = rows[si.recNo()];
        if (f == QLatin1String("Naim_SI")) return r.name;
        if (f == QLatin1String("ZAV_NOM")) return r.serial;
        return {};
    };
    pov.onFirst = [this] { cursor = 0; };
    pov.onNext = [this] { ++cursor; };
    // A row without checks is at its end right after onFirst, and getValue may be called only
    // before the end because it indexes checks directly.
    pov.checkEof = [this] { return cursor >= int(rows[si.recNo()].checks.size()); };
    pov.getValue = [this](const QString &f) -> QVariant {
        if (f.compare(QLatin1String("DAT_POV1"), Qt::CaseInsensitive) == 0) return rows[si.recNo()].checks[cursor];
        return {};
    };
}

void Fixture::attach(ReportObject &r)
{
    r.addDataSet(&si);
    r.addDataSet(&pov);
}

static ReportItem memo(const QString &name, double x, double y, double w, double h, const QString &text)
{
    ReportItem i;
    i.name = name;
    i.left = x;
    i.top = y;
    i.width = w;
    i.height = h;
    i.text = text;
    return i;
}

Template fixtureTemplate()
{
    Template t;
    t.name = QStringLiteral("fixture");
    t.variables = {{QStringLiteral("Owner"), QStringLiteral("образец")}};
    Page p;
    p.paperWidth = 210;
    p.paperHeight = 148;   // A5 landscape measures, portrait: small pages break early
    Band title{BandType::ReportTitle, QStringLiteral("ReportTitle1"), 10};
    title.items.push_back(memo(QStringLiteral("Title"), 0, 0, 190, 8, QStringLiteral("Список для [Owner]\rверсия [Ver]")));
    title.items.back().stretch = StretchMode::Actual;
    Band header{BandType::Header, QStringLiteral("Header1"), 6};
    header.items.push_back(memo(QStringLiteral("Head"), 0, 0, 190, 6, QStringLiteral("Наименование")));
    Band master{BandType::MasterData, QStringLiteral("MasterData1"), 6};
    // SI and PovSpis are short for the full data set names with the frxUserDataSet_ prefix, so
    // printing also exercises that lookup.
    master.dataSet = QStringLiteral("SI");
    master.items.push_back(memo(QStringLiteral("Num"), 0, 0, 10, 6, QStringLiteral("[Line]")));
    master.items.push_back(memo(QStringLiteral("Name"), 10, 0, 100, 6, QStringLiteral("[SI.\"naim_si\"]")));
    // The unknown field must expand to nothing, leaving the serial alone in the cell.
    master.items.push_back(memo(QStringLiteral("Serial"), 110, 0, 40, 6, QStringLiteral("[si.\"ZAV_NOM\"][SI.\"NoSuchField\"]")));
    master.items.push_back(memo(QStringLiteral("All"), 150, 0, 20, 6, QStringLiteral("[Line#]")));
    Band detail{BandType::DetailData, QStringLiteral("DetailData1"), 5};
    detail.dataSet = QStringLiteral("PovSpis");
    detail.items.push_back(memo(QStringLiteral("Check"), 10, 0, 60, 5, QStringLiteral("[Line]: [PovSpis.\"Dat_Pov1\"]")));
    Band summary{BandType::ReportSummary, QStringLiteral("ReportSummary1"), 8};
    summary.items.push_back(memo(QStringLiteral("Sum"), 0, 0, 190, 8, QStringLiteral("Итого [Page] / [TotalPages]")));
    Band footer{BandType::PageFooter, QStringLiteral("PageFooter1"), 6};
    footer.items.push_back(memo(QStringLiteral("Foot"), 0, 0, 190, 6, QStringLiteral("Страница [Page] из [TotalPages]")));
    // Tests address these bands by index (0 title, 1 header, 2 master, 3 detail), so keep the
    // order.
    p.bands = {title, header, master, detail, summary, footer};
    t.pages.push_back(p);
    return t;
}

QStringList pageTexts(const PreparedPage &p)
{
    QStringList s;
    for (const PreparedItem &i : p.items)
        if (i.kind == ObjectKind::Memo) s << i.text;
    return s;
}
