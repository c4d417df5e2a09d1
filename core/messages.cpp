/*
 * Shows messages, questions and sounds through the platform layer, and turns a rejected
 * language-file text into an error box while passing the verdict back to the caller.
 */
#include "core/messages.h"

#include "core/app_state.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/dialogs.h"

using platform::Answer;
using platform::BoxRequest;
using platform::Buttons;
using platform::Sound;

void Okno_mbOk(const QString &text, bool isError)
{
    platform::Okno_mbOk(ZagolovokProg, text, isError);
}

bool Okno_mbYes_No(const QString &text, bool warn)
{
    return platform::Okno_mbYes_No(ZagolovokProg, text, warn);
}

void OknoOshibki(const QString &text)
{
    if (!text.isEmpty())
        Okno_mbOk(text, true);
}

void OknoOshibkiBD(const QString &prichina)
{
    // Without a reason the box holds text 572 alone; otherwise the reason follows after a carriage
    // return.
    Okno_mbOk(prichina.isEmpty() ? TekstYaz(572) : TekstYaz(572) + QLatin1Char('\r') + kPole15 + prichina, true);
}

bool Okno_Vopros(const QString &text)
{
    BoxRequest r;
    r.caption = TekstYaz(572);
    r.text = kPole15 + text + kPole15;
    r.buttons = Buttons::YesNo;
    r.beep = Sound::Warning;
    r.warningIcon = true;
    // Only Yes gives true; any other answer counts as a refusal.
    return platform::showBox(r) == Answer::Yes;
}

void Zvuk()
{
    if (Isp_zvuk)
        platform::messageBeep(Sound::Information);
}

void OshibkaYazFaila(int i) { OknoOshibki(TekstOshibkiYazFaila(i)); }

// True means the text was rejected and the error has already been shown; the two checks below keep
// this sense.
bool ProvTekstYaz(QString &s, int i, int maxLen, int kind)
{
    const bool ploho = TekstYazOtvergnut(s, i, maxLen, kind);
    if (ploho)
        OshibkaYazFaila(i);
    return ploho;
}

bool ProvTekstYazP(QString &s, int i, int maxLen)
{
    const bool ploho = TekstYazPOtvergnut(s, i, maxLen);
    if (ploho)
        OshibkaYazFaila(i);
    return ploho;
}

bool ProvNazvDan(QString &s, int i, int errLine, int maxLen)
{
    const bool ploho = NazvDanOtvergnuto(s, i, maxLen);
    // The check uses i, but the error is reported for errLine, so the two may differ.
    if (ploho)
        OshibkaYazFaila(errLine);
    return ploho;
}
