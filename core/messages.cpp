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

bool Okno_Vopros(const QString &text)
{
    BoxRequest r;
    r.caption = TekstYaz(572);
    r.text = kPole15 + text + kPole15;
    r.buttons = Buttons::YesNo;
    r.beep = Sound::Warning;
    r.warningIcon = true;
    return platform::showBox(r) == Answer::Yes;
}

void Zvuk()
{
    if (Isp_zvuk)
        platform::messageBeep(Sound::Information);
}
