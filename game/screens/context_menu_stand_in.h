#pragma once

// The city context menu's part the program needs until the context menu is
// built: the Don's menu (kind 15) goes straight into the Don's room, as its
// Don icon will; other kinds are named on stderr. The program's boot calls
// this after installing the absent set.

struct GameServices;

void ContextMenuStandIn_FillGameServices(GameServices& services);
