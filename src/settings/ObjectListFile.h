#pragma once

#include "settings/StoredList.h"

#include <QString>

namespace varno {

class IniStore;

/// The object names of section "ObjectList" of the object-list file at `path`: one column.
StoredList ReadObjectList(IniStore& ini, const QString& path);

/// The box shown when the object list is too long to load.
QString ObjectListTooLongMessage(const QString& path, const QString& countText);

} // namespace varno
