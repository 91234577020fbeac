#pragma once

class QComboBox;

namespace varno {

class AppContext;
class Clipboard;

/// Fills `objectList` from the object-list file, one yield per name. With no names it shows
/// its message and leaves the list empty.
void LoadObjectList(AppContext& context, QComboBox* objectList);

/// Puts the name at the list's current selection on the clipboard, replacing what was there.
/// Without a current item nothing happens, so the clipboard keeps its text.
void CopyObjectName(Clipboard& clipboard, const QComboBox* objectList);

/// Makes `objectList` copy the chosen name on every selection the user makes: a click on an
/// item, an arrow key, or a double click on its text. Typing into it changes nothing.
void ConnectObjectNameCopy(Clipboard& clipboard, QComboBox* objectList);

} // namespace varno
