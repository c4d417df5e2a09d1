/*
 * Supplies fixed short labels in four languages for controls that the main text table does not
 * cover. KorotkayaPodpis looks a label up by control name, and PodpisiBezTablicy sends the
 * tool-bar part of the same list through the caption hook. The order of the list matters, because
 * the tool-bar part is found by position.
 */
#include "core/language_labels.h"

#include "core/app_state.h"
#include "core/language.h"
#include "core/ui_hooks.h"

namespace {

struct Podpis {
    const char *imya;
    const char *teksty[4];   // Russian, Ukrainian, Uzbek (Cyrillic), Belarusian
};
// The first kKnopok are the tool-bar buttons of the main window.
constexpr int kKnopok = 12;

const Podpis kPodpisi[] = {
    // Tool bar.
    {"SohranF", {"Сохранить", "Зберегти", "Сақлаш", "Захаваць"}},
    {"Poisk", {"Поиск", "Пошук", "Қидириш", "Пошук"}},
    {"Poisk_dalee", {"Далее", "Далі", "Кейингиси", "Далей"}},
    {"Poisk_Oshib", {"Ошибки", "Помилки", "Хатолар", "Памылкі"}},
    {"Otchet_FastReport", {"Отчёты", "Звіти", "Ҳисоботлар", "Справаздачы"}},
    {"Grafiki", {"Диаграммы", "Діаграми", "Диаграммалар", "Дыяграмы"}},
    {"Nastroiki", {"Настройки", "Налаштування", "Созламалар", "Налады"}},
    {"Na_Akran", {"На экран", "На екран", "Экранга", "На экран"}},
    {"Na_Print", {"На печать", "На друк", "Чоп этиш", "На друк"}},
    {"Pomosh", {"Помощь", "Допомога", "Ёрдам", "Дапамога"}},
    {"zorvalin", {"Сайт", "Сайт", "Сайт", "Сайт"}},
    {"Vihod", {"Выход", "Вихід", "Чиқиш", "Выхад"}},
    // Find window.
    {"FindWhat", {"Что:", "Що:", "Нима:", "Што:"}},
    {"MatchCase", {"С учётом регистра", "З урахуванням регістру", "Ҳарф катталигини ҳисобга олиш",
                   "З улікам рэгістра"}},
    {"WholeWord", {"Только слово целиком", "Лише слово цілком", "Фақат бутун сўз", "Толькі слова цалкам"}},
    {"FindDirection", {"Направление", "Напрямок", "Йўналиш", "Кірунак"}},
    {"Up", {"Вверх", "Угору", "Юқорига", "Уверх"}},
    {"Down", {"Вниз", "Униз", "Пастга", "Уніз"}},
};

} // namespace

QString KorotkayaPodpis(const QString &imya, int nomYaz)
{
    // Falls back to index 0, Russian, so number 5 gives "Поиск" for "Poisk".
    const int n = nomYaz >= 0 && nomYaz <= 3 ? nomYaz : 0;
    for (const Podpis &p : kPodpisi)
        if (imya == QLatin1String(p.imya))
            return QString::fromUtf8(p.teksty[n]);
    return QString();
}

void PodpisiBezTablicy()
{
    // Leaves early when nobody would receive the labels.
    if (!uiHooks().ustPodpis)
        return;
    for (int i = 0; i < kKnopok; ++i) {
        // The names are plain Latin text, while the labels are UTF-8 and are decoded as such in
        // the lookup.
        const QString imya = QString::fromLatin1(kPodpisi[i].imya);
        uiHooks().ustPodpis(imya, kPodpis, KorotkayaPodpis(imya, NomYaz));
    }
}
