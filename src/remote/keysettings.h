#pragma once

#include "panel/panelkeys.h"

#include <QString>

namespace remote {

// The panel's keys from the [keys] group of the extra settings file at
// `path`: the defaults, with each key named there in their place. A value
// that names no usable key is left out and logged; the file is only read.
panel::PanelKeys loadPanelKeys(const QString &path);

} // namespace remote
