#pragma once

// The pictures of the side menu's entries: small drawings of our own in
// shell/ui/icons, drawn at the size the menu asks for.

#include "shell/MenuRules.h"

#include <QIcon>

// The icon of the entry's operation; a null icon for an operation without one.
QIcon sideMenuIcon(MenuAction action);
