// The settings dialog's two icons, drawn here: 147 a folder (browse, add),
// 148 a delete mark.
#pragma once

#include <QIcon>

constexpr int IDI_CONFIG_FOLDER = 147;
constexpr int IDI_CONFIG_DELETE = 148;

// The icon with resource number id (147 or 148); a null icon for any other.
QIcon ConfigIcon(int id);
