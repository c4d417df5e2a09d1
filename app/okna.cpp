#include "app/okna.h"

#include "admin/group_change.h"
#include "admin/login_dialog.h"
#include "card/card_form.h"

OknaProgrammy OknaVestln()
{
    OknaProgrammy o;
    o.vvodParolya = OtkrVvodParol;
    o.kartochka = OtkrDannii;
    o.grupIzm = OtkrGrupIzm;
    return o;
}
