#pragma once
// The program's pictures: the 16-pixel image list of the main window by image index,
// drawn from a free icon theme (resources/icons). A menu item or button carries its
// index in the dynamic property "ImageIndex"; its icon follows that property.
#include <QIcon>

class QObject;

namespace platform {

// Image indexes with a meaning of their own.
inline constexpr int kKartinkaOtchet = 0;      // reports, the additional reports
inline constexpr int kKartinkaVseVkl = 6;      // a filter button: "set all marks"
inline constexpr int kKartinkaVseVykl = 8;     // a filter button: "remove all marks"
inline constexpr int kKartinkaProsmotr = 26;   // the edit item of a chief or the administrator
inline constexpr int kKartinkaNetFoto = 31;    // the card's placeholder for no photograph
inline constexpr int kKartinokVsego = 36;

// The picture of an image index; a null icon for an unknown one.
QIcon ikonka(int index);
// Sets the "ImageIndex" property of a QAction or button and so its icon.
void ustKartinku(QObject *o, int index);
// From now on the icon of `o` follows its "ImageIndex" property.
void sledovatKartinke(QObject *o);

} // namespace platform
