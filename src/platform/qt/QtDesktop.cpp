#include "platform/qt/QtDesktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace varno {

namespace {
const QString kBoxCaption = QStringLiteral("VARNO");
}

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

void QtClipboard::SetText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void QtMessageBoxes::ShowMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kBoxCaption, text, QMessageBox::Ok, parent_);
    // Messages quote typed and stored texts, which must show as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Answer QtMessageBoxes::AskYesNoCancel(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.setTextFormat(Qt::PlainText);
    // Escape and the close box cancel, as the Cancel button does.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

Answer QtMessageBoxes::AskYesNo(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QDateTime SystemClock::Now()
{
    return QDateTime::currentDateTime();
}

void ExitProgramEnd::EndWith(int exitStatus, const QString& note)
{
    if (!note.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(note));
    // Settings writes are complete on disk before they return, so nothing is lost here; keys
    // are never held between two key strings, so none stays pressed either.
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}

} // namespace varno
