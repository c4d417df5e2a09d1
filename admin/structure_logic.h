#pragma once
// The enterprise structure without widgets: rights from the rights boxes, which
// boxes show for a role, where each row of the tree goes, the node icons and the
// checks of a new employee.
#include "core/db/structure.h"

#include <array>
#include <vector>

inline constexpr int kPravaVse = 2147483647;   // every bit but the sign bit

// PRAVA: every right for 3 (the administrator's role or user id); for a chief only
// the e-mail right (bit 32) when its box is ticked; otherwise the ticked bits.
int PravaIzBoksov(int rolIliId, bool nachalnik, const std::array<bool, 7> &boksy);

// Which rights controls show: the label when the boxes of role 4 are asked for or
// the role is 5; the e-mail box exactly with the label; the six others for role 4.
struct VidimostPrav {
    bool metka = false;
    bool email = false;
    bool drugie = false;
};
VidimostPrav VidimostBoksov(bool rol4, int rol);

// For each row (in reading order) the index of its parent row, or -1 for the top
// level: a row with R_IDSP 0 is top-level; otherwise the parent is the row with that
// ID_SP added before it, or the row added last when there is none.
std::vector<int> RoditeliStrok(const std::vector<StrokaStruktury> &rows);

// The image index of a node: places by level, users by role; `novyi` for nodes
// added while the window is open.
int IkonkaUzla(int priznak, bool verhnii, int rol, bool novyi);

// A new employee's texts (after UdalKavychki): 0 when they pass, else the language
// text to show and in *pole the edit to focus (0 short name, 1 full name, 2 password).
int ProveritNovogoRabotnika(const QString &fioKr, const QString &fio, const QString &parol, int *pole);

// The stored form of a user's password after an edit: the hash of a newly typed one;
// otherwise the stored value, hashed when it is still a plain text. Empty (and false)
// when a hash could not be made.
bool HranimyiParol(const QString &vvedennyi, const QString &hranimyi, QString &out);
