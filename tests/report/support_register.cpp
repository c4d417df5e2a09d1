/*
 * Supplies invented instruments and log lines to the built-in report templates through callback
 * data sets, and states separately what a reader of the output should find. The constructor fills
 * the records, declares field kinds and installs the callbacks; report() then sets the row counts
 * and variables for one component. All reports made from one Register share its data sets and the
 * card_ flag, so the latest report() call decides what they deliver. The callbacks capture this,
 * so the Register must neither move nor die while a report still reads from it.
 */
#include "support_register.h"

#include <QJsonArray>

using namespace report;

QString regDate(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Whole sentences are added until there are at least 299 UTF-16 units, then the text is cut to
// exactly that length. The letter outside Windows-1251 stands in the first sentence, so the cut
// cannot remove it.
QString Register::longNote()
{
    // Words of several lengths; "ҳ" (Uzbek) has no place in Windows-1251.
    QString s = QStringLiteral("Поверка выполнена в лаборатории ЦСМ, пломба ҳ сохранена. ");
    const QString tail = QStringLiteral("Хранить в сухом помещении при температуре от 5 до 35 градусов. ");
    while (s.size() < 299) s += tail;
    s.truncate(299);
    // A cut that falls on a space would leave trailing white space, which a reader could drop; the
    // full stop keeps both the length and a visible last character.
    if (s.back() == QLatin1Char(' ')) s.back() = QLatin1Char('.');
    return s;
}

Register::Register(int count)
{
    // The four records differ in their edge cases: the first has the long note and two ranges, the
    // second has no ranges, unit or repair date, and the last has an empty note and equal limits.
    // The first also feeds the card report, so its ranges must not be emptied if the card is to
    // show measuring rows.
    const RegInstrument fixed[] = {
        {QStringLiteral("Манометр показывающий"), QStringLiteral("МП-100"), QStringLiteral("0123"), QStringLiteral("ИН-77"),
         QStringLiteral("П-1"), QStringLiteral("ЗАО «Манотомь»"), longNote(), QStringLiteral("МПа"), QDate(2015, 1, 15),
         QDate(2020, 1, 1), QDate(2012, 12, 20), QDate(2015, 3, 1), 12, QStringLiteral("1234.50"),
         {{QStringLiteral("0"), QStringLiteral("1.6"), QStringLiteral("МПа")}, {QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("МПа")}}},
        {QStringLiteral("Термометр стеклянный"), QStringLiteral("ТЛ-2"), QStringLiteral("Т-5"), QStringLiteral("ИН-78"),
         QStringLiteral("П-2"), QStringLiteral("Химлаборприбор"), QStringLiteral("Без диапазонов"), QString(), QDate(2018, 6, 3),
         QDate(2024, 3, 5), QDate(), QDate(2018, 7, 1), 24, QStringLiteral("0.00"), {}},
        {QStringLiteral("Весы лабораторные электронные"), QStringLiteral("ВЛ-210"), QStringLiteral("В-210-9"), QStringLiteral("ИН-79"),
         QStringLiteral("П-3"), QStringLiteral("Госметр"), QStringLiteral("Короткое примечание"), QStringLiteral("г"), QDate(2019, 2, 28),
         QDate(2025, 11, 17), QDate(2021, 4, 9), QDate(2019, 3, 1), 6, QStringLiteral("98765.43"),
         {{QStringLiteral("0.01"), QStringLiteral("210"), QStringLiteral("г")}}},
        {QStringLiteral("Гиря"), QStringLiteral("F1"), QStringLiteral("Г-1"), QStringLiteral("ИН-80"), QStringLiteral("П-4"),
         QStringLiteral("Метрология"), QString(), QStringLiteral("кг"), QDate(2010, 10, 10), QDate(2023, 8, 31), QDate(), QDate(2010, 11, 1),
         36, QStringLiteral("10.00"), {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("кг")}}},
    };
    for (int i = 0; i < count; ++i) {
        // This is a copy, so the changes below leave the pattern intact for the next round. With i
        // = 5 the thermometer is reused as number 6: the serial becomes Т-5-6 and the verification
        // date moves from 5 to 10 March 2024.
        RegInstrument r = fixed[i % 4];
        if (i >= 4) {
            r.name += QStringLiteral(" №%1").arg(i + 1);
            r.serial = QStringLiteral("%1-%2").arg(r.serial).arg(i + 1);
            r.verified = r.verified.addDays(i);
        }
        instruments.push_back(r);
    }
    log = {{QStringLiteral("17.11.2026 23:59:59"), QStringLiteral("БУХ-01"), QStringLiteral("Иванов И.И."), QStringLiteral("вход в программу")},
           {QStringLiteral("18.11.2026 08:01:02"), QStringLiteral("ЛАБ-02"), QStringLiteral("Петрова А.С."), QStringLiteral("передача СИ -> Сидоров")},
           {QStringLiteral("18.11.2026"), QStringLiteral("ЛАБ-02"), QStringLiteral("Петрова А.С."), QStringLiteral("выход из программы")}};

    // Kinds as the program declares them.
    for (DataSet *d : {&si, &graf}) {
        // The callbacks return numbers and dates as text, so their kind has to be declared apart
        // from the value.
        for (const char *n : {"PERIOD", "NACH_STOIM", "STOIM_POV", "N_PREDEL", "V_PREDEL"}) d->setFieldKind(QLatin1String(n), FieldKind::Number);
        for (const char *n : {"DAT_IZG", "DAT_EXPL", "DAT_POV", "DAT_REM"}) d->setFieldKind(QLatin1String(n), FieldKind::Date);
    }
    // Six date columns are declared, but pov fills the first three and answers the others with an
    // empty string.
    for (DataSet *d : {&pov, &povSpis})
        for (int n = 1; n <= 6; ++n) d->setFieldKind(QStringLiteral("DAT_POV%1").arg(n), FieldKind::Date);
    for (DataSet *d : {&rem, &remSpis}) {
        d->setFieldKind(QStringLiteral("DAT_REM"), FieldKind::Date);
        d->setFieldKind(QStringLiteral("STOIM_REM"), FieldKind::Number);
    }
    izmer.setFieldKind(QStringLiteral("N_PREDEL"), FieldKind::Number);
    izmer.setFieldKind(QStringLiteral("V_PREDEL"), FieldKind::Number);
    logSet.setFieldKind(QStringLiteral("VREM"), FieldKind::DateTime);

    // card_ is read at each call, not when the lambda is made. For the card the row stays 0,
    // whatever record the data set is on.
    si.getValue = [this](const QString &f) -> QVariant {
        int row = card_ ? 0 : si.recNo();
        return siValue(instruments[size_t(row)], f);
    };
    graf.getValue = [this](const QString &f) -> QVariant {
        const RegInstrument &r = instruments[size_t(graf.recNo())];
        // Fields that belong to the schedule are answered first; any other name falls through to
        // siValue, so graf also offers the ordinary instrument fields.
        const QString u = f.toUpper();
        // The month is padded to two digits: an instrument verified on 1 January 2020 gives
        // 01.2026.
        if (u == QLatin1String("SROKI_POV")) return QStringLiteral("%1.2026").arg(r.verified.month(), 2, 10, QLatin1Char('0'));
        // The value ends with a carriage return after its second line, so the report also has to
        // cope with a trailing line break.
        if (u == QLatin1String("TO_M03")) return QStringLiteral("ТО-1\rТО-2\r");
        if (u == QLatin1String("SUMOBEM_TO")) return QStringLiteral("2.50");
        if (u == QLatin1String("KLASS")) return QStringLiteral("1.5");
        if (u == QLatin1String("MEST_POV")) return QStringLiteral("ЦСМ");
        if (u == QLatin1String("MEST_UST")) return QStringLiteral("Цех №3");
        if (u == QLatin1String("VID_SI")) return QStringLiteral("Давление");
        return siValue(r, f);
    };
    izmer.getValue = [this](const QString &f) -> QVariant {
        // Ranges come from the first instrument only, matching the row count that report() takes
        // from the same vector.
        const RegRange &z = instruments[0].ranges[size_t(izmer.recNo())];
        const QString u = f.toUpper();
        if (u == QLatin1String("NAME_NP")) return QStringLiteral("Давление");
        if (u == QLatin1String("N_PREDEL")) return z.lower;
        if (u == QLatin1String("V_PREDEL")) return z.upper;
        if (u == QLatin1String("NAME_EI")) return z.unit;
        if (u == QLatin1String("NAME_KT")) return QStringLiteral("1,5");
        return {};
    };
    pov.getValue = [this](const QString &f) -> QVariant {
        const QString u = f.toUpper();
        // Each further record shifts the three dates by three years: record 1 gives 10.01.2021,
        // 09.01.2022 and 01.01.2023.
        const QDate d[3] = {QDate(2018, 1, 10), QDate(2019, 1, 9), QDate(2020, 1, 1)};
        for (int n = 1; n <= 3; ++n) {
            if (u == QStringLiteral("DAT_POV%1").arg(n)) return regDate(d[n - 1].addYears(3 * pov.recNo()));
            if (u == QStringLiteral("ZAKL_POV%1").arg(n)) return QStringLiteral("годен");
        }
        return QString();
    };
    rem.getValue = [](const QString &f) -> QVariant {
        const QString u = f.toUpper();
        // This is the first instrument's repair date in printed form; change both together.
        if (u == QLatin1String("DAT_REM")) return QStringLiteral("20.12.2012");
        if (u == QLatin1String("MEST_REM")) return QStringLiteral("Мастерская");
        if (u == QLatin1String("PRICH_REM")) return QStringLiteral("Износ");
        if (u == QLatin1String("OPIS_REM")) return QStringLiteral("Замена пружины");
        if (u == QLatin1String("STOIM_REM")) return QStringLiteral("450.00");
        return {};
    };
    logSet.getValue = [this](const QString &f) -> QVariant {
        const RegLogLine &l = log[size_t(logSet.recNo())];
        const QString u = f.toUpper();
        if (u == QLatin1String("VREM")) return l.time;
        if (u == QLatin1String("NAMECOMP")) return l.computer;
        if (u == QLatin1String("FIOKR")) return l.user;
        if (u == QLatin1String("DEYSTV")) return l.action;
        return {};
    };
    // Being at the end from the start, these two sets deliver no records, yet they exist and have
    // field kinds for templates that refer to them.
    povSpis.checkEof = [] { return true; };
    remSpis.checkEof = [] { return true; };
}

// Shared by si and graf. Upper-casing the name makes the lookup independent of the template's
// spelling, and an unknown field yields an invalid QVariant, whereas a known field without a value
// yields an empty string.
QVariant Register::siValue(const RegInstrument &r, const QString &field) const
{
    const QString u = field.toUpper();
    if (u == QLatin1String("NAIM_SI")) return r.name;
    if (u == QLatin1String("TIP_SI")) return r.type;
    if (u == QLatin1String("ZAV_NOM")) return r.serial;
    if (u == QLatin1String("INV_NOM")) return r.inventory;
    if (u == QLatin1String("PASPORT")) return r.passport;
    if (u == QLatin1String("MEST_IZG")) return r.maker;
    if (u == QLatin1String("PRIM")) return r.note;
    if (u == QLatin1String("ED_IZM")) return r.unit;
    if (u == QLatin1String("DAT_IZG")) return regDate(r.made);
    if (u == QLatin1String("DAT_POV")) return regDate(r.verified);
    if (u == QLatin1String("DAT_REM")) return regDate(r.repaired);
    if (u == QLatin1String("DAT_EXPL")) return regDate(r.inService);
    if (u == QLatin1String("PERIOD")) return QString::number(r.period);
    if (u == QLatin1String("NACH_STOIM") || u == QLatin1String("STOIM_POV")) return r.cost;
    // Only the first range is given here; further ranges are reached through izmer.
    if (u == QLatin1String("N_PREDEL")) return r.ranges.empty() ? QString() : r.ranges.front().lower;
    if (u == QLatin1String("V_PREDEL")) return r.ranges.empty() ? QString() : r.ranges.front().upper;
    return {};
}

// The caller owns the returned report, but the report refers to data sets owned by this Register.
// Prepare a card report before requesting a different one, because the next call resets card_ and
// the row count of si.
std::unique_ptr<ReportObject> Register::report(const QString &component)
{
    auto r = ReportObject::create(component);
    card_ = component == QLatin1String("frxReport_KartSI");
    for (DataSet *d : {&si, &izmer, &pov, &rem, &povSpis, &remSpis, &graf, &logSet}) r->addDataSet(d);
    si.rowCount = card_ ? 1 : int(instruments.size());
    graf.rowCount = int(instruments.size());
    // Reads the first instrument for every component, so the register must hold at least one.
    izmer.rowCount = int(instruments[0].ranges.size());
    pov.rowCount = 2;
    rem.rowCount = 1;
    logSet.rowCount = int(log.size());
    r->setVariable(QStringLiteral("NAZVAMest"), QStringLiteral("ООО «Весталон-Метрология»"));
    r->setVariable(QStringLiteral("FIOUser"), QStringLiteral("Иванов И.И."));
    r->setVariable(QStringLiteral("GodPoverki"), QStringLiteral("2026"));
    r->setVariable(QStringLiteral("GodTO"), QStringLiteral("2026"));
    if (component == QLatin1String("frxReport_Log")) {
        r->setVariable(QStringLiteral("NameList"), QStringLiteral("Журнал событий"));
        const char *cols[] = {"Дата", "ID программы", "ФИО", "Событие"};
        // The titles are plain char strings, hence the explicit UTF-8 decoding; they go to
        // LogKolon1 through LogKolon4.
        for (int i = 0; i < 4; ++i) r->setVariable(QStringLiteral("LogKolon%1").arg(i + 1), QString::fromUtf8(cols[i]));
    } else
        r->setVariable(QStringLiteral("NameList"), QStringLiteral("Список средств измерения на 5 марта 2026 года"));
    return r;
}

// Dates are written in ISO form from the QDate values, not in the dd.MM.yyyy text that the report
// receives. The first instrument is expected as 2020-01-01 although its field reads 01.01.2020, so
// a comparison must go by date value.
QJsonObject Register::expectations() const
{
    QJsonArray list;
    for (const RegInstrument &r : instruments) {
        QJsonObject o;
        o[QStringLiteral("name")] = r.name;
        o[QStringLiteral("type")] = r.type;
        o[QStringLiteral("serial")] = r.serial;
        o[QStringLiteral("verified")] = r.verified.toString(Qt::ISODate);
        o[QStringLiteral("made")] = r.made.toString(Qt::ISODate);
        o[QStringLiteral("repaired")] = r.repaired.isValid() ? r.repaired.toString(Qt::ISODate) : QString();
        o[QStringLiteral("period")] = r.period;
        // The conditional applies to the whole concatenation: the first instrument gives "0 -
        // 1.6", one without ranges gives an empty string rather than a lone dash.
        o[QStringLiteral("range")] = r.ranges.empty() ? QString() : r.ranges.front().lower + QStringLiteral(" - ") + r.ranges.front().upper;
        o[QStringLiteral("note")] = r.note;
        list.append(o);
    }
    QJsonArray log;
    // The local array hides the member of the same name, so the member needs this->.
    for (const RegLogLine &l : this->log) log.append(QJsonArray{l.time, l.computer, l.user, l.action});
    return QJsonObject{{QStringLiteral("instruments"), list}, {QStringLiteral("log"), log}};
}
