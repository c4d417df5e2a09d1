/*
 * Supplies the window texts in Russian or Ukrainian. A lookup prefers the text loaded from a
 * language file and otherwise takes the built-in one, from the column of the chosen language.
 * Choosing a file sets that column first, then parses the file and keeps the entries whose key is
 * known. The same tables also produce the content of a language file, so writing and parsing have
 * to agree on the escaping. The choice and the loaded texts are global, so a change reaches only
 * texts looked up afterwards.
 */
#include "report/texts.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace report {

namespace {
// Selects the column of kTexts: false is 0, Russian, which also holds until a language file is
// chosen; true is 1, Ukrainian.
bool g_ukr = false;
QHash<int, QString> g_fromFile;   // texts of the loaded file, by Txt

constexpr int kMaxFileSize = 1 << 20;
constexpr int kMaxLine = 4096;

// Keys of the language file, in the order of Txt.
const char *const kKeys[] = {
    "Error", "Preview", "Print", "Export", "QuickExport", "PageSetup", "Edit", "First", "Prior",
    "Next", "Last", "Close", "NoPages", "Portrait", "Landscape", "Orientation", "MarginLeft",
    "MarginTop", "MarginRight", "MarginBottom", "Designer", "Open", "SaveAs", "Apply", "Cancel",
    "AddPage", "AddBand", "AddMemo", "AddLine", "AddRect", "AddPicture", "Delete", "Up", "Down",
    "Name", "Type", "Height", "DataSet", "Visible", "Left", "Top", "Width", "Text", "Font", "Size",
    "Bold", "Italic", "Underline", "Align", "Frame", "WordWrap", "Stretch", "MaxLength",
    "PaperWidth", "PaperHeight", "RowCount", "StartNewPage", "Variables", "TemplateFiles",
    "Pictures", "FitWidth", "FitPage", "PageTooWide", "ExportNotes", "DbfCut", "DbfChars",
};
// Russian, then Ukrainian, one row per Txt value. Rows are found by position alone, so a new text
// goes to the same place in Txt, kKeys and here; a row out of place shifts the texts after it.
const char *const kTexts[][2] = {
    {"Ошибка", "Помилка"},
    {"Предварительный просмотр", "Попередній перегляд"},
    {"Печать", "Друк"},
    {"Экспорт", "Експорт"},
    {"Быстрый экспорт", "Швидкий експорт"},
    {"Параметры страницы", "Параметри сторінки"},
    {"Редактировать", "Редагувати"},
    {"<<", "<<"},
    {"<", "<"},
    {">", ">"},
    {">>", ">>"},
    {"Закрыть", "Закрити"},
    {"Нет страниц", "Немає сторінок"},
    {"Книжная", "Книжкова"},
    {"Альбомная", "Альбомна"},
    {"Ориентация", "Орієнтація"},
    {"Левое поле, мм", "Ліве поле, мм"},
    {"Верхнее поле, мм", "Верхнє поле, мм"},
    {"Правое поле, мм", "Праве поле, мм"},
    {"Нижнее поле, мм", "Нижнє поле, мм"},
    {"Дизайнер отчёта", "Дизайнер звіту"},
    {"Открыть...", "Відкрити..."},
    {"Сохранить как...", "Зберегти як..."},
    {"Применить", "Застосувати"},
    {"Отмена", "Скасувати"},
    {"Страница", "Сторінка"},
    {"Бэнд", "Бенд"},
    {"Текст", "Текст"},
    {"Линия", "Лінія"},
    {"Прямоугольник", "Прямокутник"},
    {"Рисунок", "Малюнок"},
    {"Удалить", "Видалити"},
    {"Выше", "Вище"},
    {"Ниже", "Нижче"},
    {"Имя", "Ім'я"},
    {"Тип", "Тип"},
    {"Высота, мм", "Висота, мм"},
    {"Набор данных", "Набір даних"},
    {"Видимый", "Видимий"},
    {"Слева, мм", "Зліва, мм"},
    {"Сверху, мм", "Зверху, мм"},
    {"Ширина, мм", "Ширина, мм"},
    {"Текст", "Текст"},
    {"Шрифт", "Шрифт"},
    {"Размер", "Розмір"},
    {"Жирный", "Жирний"},
    {"Курсив", "Курсив"},
    {"Подчёркнутый", "Підкреслений"},
    {"Выравнивание", "Вирівнювання"},
    {"Рамка (LTRB)", "Рамка (LTRB)"},
    {"Перенос слов", "Перенесення слів"},
    {"Растягивание", "Розтягування"},
    {"Макс. длина", "Макс. довжина"},
    {"Ширина бумаги, мм", "Ширина паперу, мм"},
    {"Высота бумаги, мм", "Висота паперу, мм"},
    {"Число строк", "Кількість рядків"},
    {"С новой страницы", "З нової сторінки"},
    {"Переменные", "Змінні"},
    {"Шаблоны отчётов (*.fr3)", "Шаблони звітів (*.fr3)"},
    {"Рисунки (*.png *.jpg *.bmp)", "Малюнки (*.png *.jpg *.bmp)"},
    {"По ширине", "За шириною"},
    {"Страница целиком", "Сторінка цілком"},
    {"Страница шире бумаги на %1 мм: правые столбцы не поместятся при печати. Выберите альбомную ориентацию или уменьшите поля.",
     "Сторінка ширша за папір на %1 мм: праві стовпці не вмістяться під час друку. Виберіть альбомну орієнтацію або зменште поля."},
    {"Экспорт выполнен с замечаниями", "Експорт виконано із зауваженнями"},
    {"Поле %1: %2 знач. обрезано до 254 байт (больше формат DBF не вмещает)",
     "Поле %1: %2 знач. обрізано до 254 байт (більше формат DBF не вміщує)"},
    {"Символы, которых нет в кодировке Windows-1251, записаны как «?»: %1",
     "Символи, яких немає в кодуванні Windows-1251, записано як «?»: %1"},
};
constexpr int kCount = int(sizeof kTexts / sizeof kTexts[0]);
// Catches a key without a text or the reverse. It compares only the two tables' lengths, not their
// order, nor their agreement with Txt.
static_assert(sizeof kKeys / sizeof kKeys[0] == sizeof kTexts / sizeof kTexts[0]);

// The index found is also the Txt value, which lets file entries be stored under int(Txt). -1
// means an unknown key; case matters.
int keyIndex(const QString &key)
{
    for (int i = 0; i < kCount; ++i)
        if (key == QLatin1String(kKeys[i]))
            return i;
    return -1;
}

QString escaped(QString t)
{
    // Backslashes go first. The other way round, the backslash of a fresh \n would be doubled too,
    // and reading would give a backslash and an n instead of a line break.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return t;
}

QString unescaped(const QString &t)
{
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('\\') && i + 1 < t.size()) {
            const QChar c = t.at(++i);
            r += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c;
        } else {
            r += t.at(i);
        }
    }
    return r;
}

} // namespace

QString tr_(Txt t)
{
    const auto it = g_fromFile.constFind(int(t));
    if (it != g_fromFile.constEnd())
        return *it;
    return QString::fromUtf8(kTexts[int(t)][g_ukr ? 1 : 0]);
}

bool parseEngineLanguageFile(const QByteArray &data, QHash<QString, QString> &texts, QString *error)
{
    // The error pointer may be null, as when a language file is loaded without reporting.
    auto fail = [&](const QString &e) {
        if (error)
            *error = e;
        return false;
    };
    if (data.size() > kMaxFileSize)
        return fail(QStringLiteral("file too large"));
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString all = dec(data);
    if (dec.hasError())
        return fail(QStringLiteral("not UTF-8 text"));
    QHash<QString, QString> out;
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString l = lines.at(n);
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        // A byte order mark left here would become part of the first key, or hide the semicolon of
        // a comment line.
        if (n == 0 && l.startsWith(QChar(0xFEFF)))
            l.remove(0, 1);
        // Counted in QChar units after the carriage return is dropped: 4096 pass, 4097 refuse the
        // whole file.
        if (l.size() > kMaxLine)
            return fail(QStringLiteral("line %1 too long").arg(n + 1));
        if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // -1 is a line without "=", 0 a line that starts with it.
        if (eq <= 0)
            return fail(QStringLiteral("line %1 has no key").arg(n + 1));
        // Only the first "=" separates, so "Open=a=b" gives the text "a=b". The key is trimmed but
        // the text keeps its spaces, and a repeated key keeps its last text.
        out.insert(l.left(eq).trimmed(), unescaped(l.mid(eq + 1)));
    }
    // Assigned only after the last line has passed, so a refused file leaves the caller's texts as
    // they were.
    texts = out;
    return true;
}

QByteArray engineLanguageFileText(bool ukrainian)
{
    // The leading semicolon makes the parser skip this line.
    QString t = QStringLiteral("; Vestln report texts: %1\n")
                    .arg(ukrainian ? QStringLiteral("Ukrainian") : QStringLiteral("Russian"));
    for (int i = 0; i < kCount; ++i)
        t += QLatin1String(kKeys[i]) + QLatin1Char('=') + escaped(QString::fromUtf8(kTexts[i][ukrainian ? 1 : 0]))
             + QLatin1Char('\n');
    return t.toUtf8();
}

void setEngineLanguageFile(const QString &fileName)
{
    // Decided from the name before the file is looked for, so "ukrainian.frc" selects Ukrainian
    // even when no such file exists. Other names select Russian.
    g_ukr = QFileInfo(fileName).completeBaseName().compare(QLatin1String("Ukrainian"), Qt::CaseInsensitive) == 0;
    // Drops the previous file's texts, which would otherwise show through wherever the new file
    // lacks a key or cannot be read.
    g_fromFile.clear();
    QFile f(fileName);
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
        return;
    QHash<QString, QString> texts;
    // Reading one byte past the limit lets the parser notice an oversized file without loading all
    // of it.
    if (!parseEngineLanguageFile(f.read(qint64(kMaxFileSize) + 1), texts, nullptr))
        return;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        const int i = keyIndex(it.key());
        // An entry with an empty text is passed over, so the built-in text stays instead of a
        // blank label.
        if (i >= 0 && !it.value().isEmpty())
            g_fromFile.insert(i, it.value());
    }
}

bool engineLanguageUkrainian() { return g_ukr; }

} // namespace report
