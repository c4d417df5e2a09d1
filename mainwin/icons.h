#pragma once
// The pictures of the main window's menus, list menus and tool-bar buttons.
class TAForm1;

// Gives every menu item and tool-bar button its image index (and so its icon); items
// made later (report and diagram menus) get theirs when their menu first opens.
void UstKartinki(TAForm1 *w);
