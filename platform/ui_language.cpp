/*
 * Looks up fixed interface texts by set number and key, and swaps Qt's own translation in the
 * running application. skinText() just reads a constant table. loadQtTranslation() and
 * qtTranslationCode() share g_translator and g_code, which describe the one translation held here;
 * a QCoreApplication must exist before one can be installed.
 */
#include "platform/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace platform {
namespace {

struct SkinText {
    int set;
    const char *key;
    const char *text;
};

// "&" marks the key letter of a button.
const SkinText kSkinTexts[] = {
    {0, "MSG_BTN_YES", "&Да"},         {0, "MSG_BTN_NO", "&Нет"},
    {0, "MSG_BTN_OK", "OK"},           {0, "MSG_BTN_CANCEL", "Отмена"},
    {0, "FILE_OPEN", "&Открыть"},      {0, "FILE_SAVE", "&Сохранить"},
    {0, "FILE_NAME", "Имя файла:"},    {0, "FILE_TYPE", "Тип файлов:"},
    {0, "FILE_LOOKIN", "Папка:"},

    {1, "MSG_BTN_YES", "&Так"},        {1, "MSG_BTN_NO", "&Ні"},
    {1, "MSG_BTN_OK", "OK"},           {1, "MSG_BTN_CANCEL", "Скасувати"},
    {1, "FILE_OPEN", "&Відкрити"},     {1, "FILE_SAVE", "&Зберегти"},
    {1, "FILE_NAME", "Ім'я файлу:"},   {1, "FILE_TYPE", "Тип файлів:"},
    {1, "FILE_LOOKIN", "Тека:"},

    // Uzbek (Cyrillic): no skin set of its own and no Qt translation.
    {2, "MSG_BTN_YES", "&Ҳа"},         {2, "MSG_BTN_NO", "&Йўқ"},
    {2, "MSG_BTN_OK", "OK"},           {2, "MSG_BTN_CANCEL", "Бекор қилиш"},
    {2, "FILE_OPEN", "&Очиш"},         {2, "FILE_SAVE", "&Сақлаш"},
    {2, "FILE_NAME", "Файл номи:"},    {2, "FILE_TYPE", "Файл тури:"},
    {2, "FILE_LOOKIN", "Жилд:"},

    {3, "MSG_BTN_YES", "&Так"},        {3, "MSG_BTN_NO", "&Не"},
    {3, "MSG_BTN_OK", "OK"},           {3, "MSG_BTN_CANCEL", "Адмена"},
    {3, "FILE_OPEN", "&Адкрыць"},      {3, "FILE_SAVE", "&Захаваць"},
    {3, "FILE_NAME", "Імя файла:"},    {3, "FILE_TYPE", "Тып файлаў:"},
    {3, "FILE_LOOKIN", "Папка:"},
};

// Both change together: g_code is empty exactly when g_translator is null.
std::unique_ptr<QTranslator> g_translator;
QString g_code;

} // namespace

// Linear search with a case-sensitive key; the table's texts are UTF-8.
QString skinText(int set, const QString &key)
{
    for (const SkinText &t : kSkinTexts)
        if (t.set == set && key == QLatin1String(t.key))
            return QString::fromUtf8(t.text);
    return QString();
}

bool loadQtTranslation(const QString &code)
{
    // Asking again for the translation in use, or for none when none is in use, changes nothing. A
    // code that failed before is tried again, since a failure leaves g_code empty.
    if (code == g_code && (g_translator || code.isEmpty()))
        return bool(g_translator);
    QCoreApplication *app = QCoreApplication::instance();
    if (g_translator) {
        if (app)
            QCoreApplication::removeTranslator(g_translator.get());
        g_translator.reset();
    }
    // From here a failure leaves no translation at all, not the previous one.
    g_code.clear();
    if (code.isEmpty() || !app)
        return false;
    auto t = std::make_unique<QTranslator>();
    // Only the exact language: QTranslator would otherwise settle for a neighbour.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QStringLiteral("qtbase_") + code, dir) || t->isEmpty())
        return false;
    QCoreApplication::installTranslator(t.get());
    // installTranslator() does not take ownership, so the object has to be kept alive here.
    g_translator = std::move(t);
    g_code = code;
    return true;
}

QString qtTranslationCode() { return g_code; }

} // namespace platform
