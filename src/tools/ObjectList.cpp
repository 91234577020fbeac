#include "tools/ObjectList.h"

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/AppContext.h"
#include "settings/ObjectListFile.h"
#include "widgets/ComboBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace varno {

namespace {

const QString kNoListMessage = QStringLiteral(
    "NO OBJECT LIST IS AVAILABLE!!    Read the Readme file! Your RADO.INI file MUST be in right "
    "folder!");

/// Turns the user's selections in the list into copies. A "click" on a Qt combo box is its
/// `activated` signal: a mouse click on an item of the open list, Return there, or an arrow key
/// on the closed box, all of which choose an item. `highlighted` is not used, because the mouse
/// merely passing over the open list emits it too. Arrow keys inside the open list move the
/// selection as well, so they copy after the list has moved; a double click on the box's text
/// copies the current item again. Return in the text field is swallowed, as typing does nothing.
class CopyOnSelection final : public QObject {
public:
    CopyOnSelection(Clipboard& clipboard, QComboBox* box)
        : QObject(box), clipboard_(clipboard), box_(box), lineEdit_(box->lineEdit()), view_(box->view())
    {
        QObject::connect(box, &QComboBox::activated, this, [this] { CopyObjectName(clipboard_, box_); });
        view_->installEventFilter(this);
        if (lineEdit_ != nullptr) {
            // Qt's box picks the item matching a typed name when Return is pressed or the focus
            // leaves, and reports that as a choice; typing a name must copy nothing.
            QObject::disconnect(lineEdit_, &QLineEdit::editingFinished, box, nullptr);
            QObject::disconnect(lineEdit_, &QLineEdit::returnPressed, box, nullptr);
            lineEdit_->installEventFilter(this);
        }
    }

protected:
    // The watched widgets are compared with the pointers kept at the start: the filter still
    // sees events while the box is being destroyed, when its own functions may not be called.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == lineEdit_ && event->type() == QEvent::MouseButtonDblClick) {
            CopyObjectName(clipboard_, box_);
            return false;
        }
        // Return on a typed name would choose the item of that name: typing must do nothing.
        if (watched == lineEdit_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (watched == view_ && event->type() == QEvent::KeyPress && IsMoveKey(event)) {
            // Let the list move first, then take its new row as the selection.
            QAbstractItemView* view = view_;
            const int before = view->currentIndex().row();
            view->removeEventFilter(this);
            QCoreApplication::sendEvent(view, event);
            view->installEventFilter(this);
            const int after = view->currentIndex().row();
            if (after >= 0 && after != before) {
                box_->setCurrentIndex(after);
                CopyObjectName(clipboard_, box_);
            }
            return true;
        }
        return false;
    }

private:
    static bool IsMoveKey(QEvent* event)
    {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }

    Clipboard& clipboard_;
    QComboBox* box_;
    QLineEdit* lineEdit_;
    QAbstractItemView* view_;
};

} // namespace

void LoadObjectList(AppContext& context, QComboBox* objectList)
{
    Services& services = context.services;
    const QString path = context.ObjectListPath();
    const StoredList names = ReadObjectList(services.ini, path);
    if (names.tooLong) {
        services.messages.ShowMessage(ObjectListTooLongMessage(path, names.countText));
    } else if (names.Count() < 1) {
        services.messages.ShowMessage(kNoListMessage);
    } else if (objectList != nullptr) {
        for (qsizetype n = 0; n < names.Count(); ++n) {
            // Keep "Object List" showing; the user has chosen nothing yet.
            if (n == 0)
                AddItemsKeepingText(objectList, {names.columns[0][n]});
            else
                objectList->addItem(names.columns[0][n]);
            services.loop.YieldOnce();
        }
        objectList->update();
    }
}

void CopyObjectName(Clipboard& clipboard, const QComboBox* objectList)
{
    const int index = objectList->currentIndex();
    if (index < 0)
        return;
    clipboard.Clear();
    clipboard.SetText(objectList->itemText(index));
}

void ConnectObjectNameCopy(Clipboard& clipboard, QComboBox* objectList)
{
    new CopyOnSelection(clipboard, objectList);
}

} // namespace varno
